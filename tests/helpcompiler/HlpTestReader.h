#pragma once
// A small reader of help files, written from the published format for checking what the
// compiler writes: internal directory, B+ trees (walked through their index pages, as viewers
// search them), |SYSTEM records and the |TOPIC record chain with its text and hot spots.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lfb::hc::test {

using Bytes = std::vector<std::uint8_t>;

struct TreeHeader {
    std::uint16_t magic = 0, flags = 0, pageSize = 0;
    std::string structure;
    std::uint16_t rootPage = 0, totalPages = 0, levels = 0;
    std::uint32_t entries = 0;
};

struct Hotspot {
    bool jump = false; // false: popup
    std::uint32_t hash = 0;
    std::string text;
};

struct TextRecord {
    std::uint32_t position = 0;
    std::string text; // tabs as '\t', line breaks as '\n', paragraph ends as '\r'
    std::vector<Hotspot> hotspots;
    std::vector<std::uint16_t> fonts; // descriptors selected, in order
    unsigned paragraphBits = 0;
    std::vector<int> tabStops; // in the record's units
    int leftIndent = 0;
    std::uint16_t declaredLength = 0; // TopicLength
    std::size_t linkData2Size = 0;
};

struct TopicEntry {
    std::uint32_t position = 0; // of its header record
    std::uint32_t offset = 0;   // topic offset, counted as viewers count it
    std::string title;
    std::vector<std::string> macros;
    std::uint32_t browseBack = 0, browseForward = 0, number = 0;
    std::uint32_t nonScroll = 0, scroll = 0, nextTopic = 0;
    std::vector<TextRecord> texts;
};

class HlpTestReader {
public:
    // False when the bytes are no readable help file; `error` says why.
    bool open(Bytes bytes);
    const std::string& error() const { return error_; }

    std::vector<std::string> fileNames() const;
    std::optional<Bytes> file(const std::string& name) const;

    TreeHeader treeHeader(const Bytes& tree) const;
    // Leaf entries in key order, following the leaf chain from the first leaf; `entrySize`
    // tells the size of the entry starting at a pointer.
    std::vector<Bytes> leafEntries(const Bytes& tree,
                                   std::size_t (*entrySize)(const std::uint8_t*)) const;
    // Searches a tree keyed by a signed long through its index pages, as viewers do.
    std::optional<Bytes> findLong(const Bytes& tree, std::int32_t key, std::size_t leafSize) const;
    // The same for a tree keyed by a NUL-terminated string compared with `less`.
    std::optional<Bytes> findString(const Bytes& tree, const std::string& key,
                                    std::size_t (*entrySize)(const std::uint8_t*),
                                    bool (*less)(const std::string&, const std::string&)) const;

    std::map<int, std::vector<Bytes>> systemRecords() const;
    std::uint16_t systemMinor() const;
    std::uint16_t systemFlags() const;

    // The topics in file order (the closing empty header excluded). Reading sets the
    // counters below.
    bool readTopics(std::vector<TopicEntry>& topics);
    std::size_t blockCount() const { return blocks_; }
    std::size_t maxDecodedBlock() const { return maxDecoded_; }

private:
    Bytes bytes_;
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> files_; // offset, size
    std::string error_;
    std::size_t blocks_ = 0;
    std::size_t maxDecoded_ = 0;
};

} // namespace lfb::hc::test
