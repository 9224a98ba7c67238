/*
 * Supplies topic texts for printing, from an open notebook or from a plain list of files. Both
 * sources read work files through ReadTextMode, which does the text-mode filtering itself; a
 * notebook topic without a work file comes from its record instead. The capacity limits the bytes
 * returned, and a longer text is cut there without notice.
 */
#include "printing/TopicSource.h"

#include "store/StringDict.h"
#include "store/TopicText.h"

#include <array>
#include <cstdio>
#include <memory>

namespace lfb {

void TopicFileList::add(std::string name, std::string workPath) {
    topics_.emplace_back(std::move(name), std::move(workPath));
}

// A work file that exists but does not open gives nothing; there is no falling back to the record,
// which may hold an older text.
std::optional<std::string> NotebookTopicTexts::TextOf(const std::string& topicName,
                                                      std::size_t capacity) const {
    // A work file is read as a file is; only a text still in the notebook file is read from
    // its record.
    if (const std::optional<std::string> workPath = topics_.MadeWorkPathOf(topicName))
        return ReadTextMode(*workPath, capacity);
    std::string text;
    if (ReadTopicText(topics_, topicName, text) != TopicTextRead::Read)
        return std::nullopt;
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

// The first match decides: a name added twice appears twice in names(), but only its first path is
// read, even if that file does not open.
std::optional<std::string> TopicFileList::TextOf(const std::string& topicName,
                                                 std::size_t capacity) const {
    for (const auto& [name, path] : topics_)
        if (name == topicName)
            return ReadTextMode(path, capacity);
    return std::nullopt;
}

std::vector<std::string> TopicFileList::names() const {
    std::vector<std::string> out;
    for (const auto& topic : topics_)
        out.push_back(topic.first);
    return out;
}

// Opened in binary so that carriage returns and Control-Z arrive unchanged. Capacity counts the
// bytes kept, not those read: "ab\r\ncd" with capacity 4 gives "ab", a newline and "c". A read
// error ends the text like the end of the file, keeping what was read so far.
std::optional<std::string> ReadTextMode(const std::string& path, std::size_t capacity) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file)
        return std::nullopt;
    std::string text;
    std::array<char, 4096> chunk;
    while (text.size() < capacity) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        for (std::size_t i = 0; i < got && text.size() < capacity; ++i) {
            if (chunk[i] == kTextEndByte)
                return text;
            if (chunk[i] != '\r')
                text += chunk[i];
        }
        if (got < chunk.size())
            break;
    }
    return text;
}

} // namespace lfb
