#pragma once
// The |TOPIC file: every topic as a topic header record followed by its text records, all
// chained by position, cut into 4 KB blocks (LZ77-compressed or not) with a 12-byte header
// each. Positions count 16 KB of decoded data per block; topic offsets count characters
// per block, which is how jumps, contents, keywords and titles find their topics.
//
// The file is written as the topics arrive. A block is cut (and compressed) as soon as enough
// data follows it to decide where it ends, and goes to the spill at once, so that only the
// current topic and about one block are held. A record's positions of records placed later
// (the next record, the regions and next topic of a topic header) are filled in when those are
// placed: in the data still held, in the block being cut, or as patches of the spill; the
// browse sequence's topic offsets are patched in at the end.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/FontTableBuilder.h"
#include "helpcompiler/HelpDocument.h"
#include "helpcompiler/Lz77.h"
#include "helpcompiler/ParagraphEncoder.h"
#include "helpcompiler/TopicSpill.h"
#include "helpfile/WinHelpFormat.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace lfb::hc {

// What one block holds after its header.
inline constexpr std::size_t kTopicBlockData =
    winhelp::kTopicBlockSize - winhelp::kTopicBlockHeaderSize;

class TopicFileWriter {
public:
    TopicFileWriter(bool compress, TopicSpill& spill) : compress_(compress), spill_(spill) {}

    // Appends the next topic (numbered from 0 in the order of the calls).
    void add(const Topic& topic, const FormatTable& formats, FontTableBuilder& fonts);
    // Closes the chain and cuts the last blocks; every topic offset is known afterwards.
    void finish();
    const std::vector<std::uint32_t>& topicOffsets() const { return topicOffsets_; }
    // After finish: the topics before and after each topic in its browse sequence, or -1.
    void setBrowseLinks(const std::vector<int>& previous, const std::vector<int>& next);
    // False would be a fault of the block layout.
    bool consistent() const { return consistent_; }

private:
    struct Record {
        std::uint64_t start = 0; // offset in the decoded stream
        std::uint32_t textLength = 0; // characters a text record counts for topic offsets
        int topic = -1;               // of a topic header; -1 for text and the closing record
        bool header = false;
    };
    // A field of a topic header whose value is a position or topic offset not known yet.
    struct Waiting {
        std::uint64_t at = 0;     // offset of the field in the decoded stream
        std::uint32_t target = 0; // the record whose position it takes, or the browse topic
        std::array<std::uint64_t, 4> fileAt{}; // where each byte went in the spill, once cut
    };

    void append(std::uint8_t type, const Bytes& ld1, const Bytes& ld2, int topic);
    void markOpaque(std::uint64_t at);
    void expect(std::vector<Waiting>& list, std::uint64_t at, std::uint32_t target);
    void cutBlocks(bool last);
    void cutBlock(bool last);
    // Sets the four bytes at `at` to `value` wherever they are now.
    void put(std::uint64_t at, std::uint32_t value, const std::array<std::uint64_t, 4>& fileAt);
    // Where the bytes of the field at `at` that the block being cut holds went in the spill.
    void noteCut(std::uint64_t at, std::array<std::uint64_t, 4>& fileAt) const;
    void noteCut(std::vector<Waiting>& list, std::size_t from) const;
    // Where the bytes of the field at `at` sit in the block being cut (for those it holds).
    std::array<std::uint64_t, 4> outPlaces(std::uint64_t at) const;

    const bool compress_;
    TopicSpill& spill_;
    Lz77BlockCompressor compressor_;
    // Records per topic, reused.
    TextRecords texts_;
    std::vector<bool> keep_;

    // The decoded data not yet cut, from pendingBase_ on; bytes of fields are opaque.
    Bytes pending_;
    Bytes opaque_;
    std::uint64_t pendingBase_ = 0;
    std::size_t cutFrom_ = 0; // index in pending_ where the next block begins
    std::deque<Record> queue_; // appended, not yet placed
    std::uint32_t records_ = 0;
    std::uint32_t placed_ = 0;
    std::uint32_t lastPlaced_ = winhelp::kNoRecord;       // position of the last record placed
    std::uint32_t lastHeaderPlaced_ = winhelp::kNoRecord; // of the last topic header placed
    std::uint64_t lastNextLinkAt_ = 0;       // the next-record field of the last record placed
    std::array<std::uint64_t, 4> lastNextLinkFileAt_{};
    std::vector<Waiting> waiting_; // region and next-topic fields, waiting for their records
    std::vector<Waiting> browseBack_, browseForward_; // per topic, waiting for the end
    std::size_t browseCut_ = 0; // the first browse fields not yet cut

    // The block being cut.
    Lz77Block block_;
    std::vector<std::uint16_t> placeOf_; // of the block's opaque bytes: where they are in it
    std::uint64_t blockBegin_ = 0, blockEnd_ = 0, blockFileAt_ = 0;
    std::uint32_t blocks_ = 0;

    std::vector<std::uint32_t> topicOffsets_;
    bool consistent_ = true;
};

} // namespace lfb::hc
