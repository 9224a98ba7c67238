#include "store/TopicText.h"

#include "fileio/TextFile.h"
#include "store/StoredNotebook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lfb {

std::string TextModeTextOf(std::string_view record) {
    if (record.empty())
        record = " ";
    if (const void* z = std::memchr(record.data(), kCtrlZ, record.size()))
        record =
            record.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - record.data()));
    std::string text(record);
    // Nearly every text holds no CR: then it is one copy.
    if (text.find('\r') != std::string::npos)
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

TopicTextRead ReadTopicText(const TStringDict& topics, const std::string& name, std::string& text) {
    const TStringDict::Entry* entry = topics.Find(name);
    if (!entry) {
        errno = ENOENT;
        return TopicTextRead::NotOpened;
    }
    if (const std::optional<std::string> workPath = topics.MadeWorkPathOf(name)) {
        TextReader in;
        if (!in.open(*workPath))
            return TopicTextRead::NotOpened;
        text = in.readAll();
        return TopicTextRead::Read;
    }
    if (!entry->spec.storedText) {
        errno = ENOENT;
        return TopicTextRead::NotOpened;
    }
    std::string_view record;
    if (!topics.ReadStoredRecord(*entry, record))
        return TopicTextRead::Reported;
    text = TextModeTextOf(record);
    return TopicTextRead::Read;
}

bool NextLinePiece(std::string_view text, std::size_t& pos, std::string& piece,
                   std::size_t maxPiece) {
    const std::string_view rest = text.substr(std::min(pos, text.size()), maxPiece);
    const std::size_t lf = rest.find('\n');
    const std::size_t take = lf == std::string_view::npos ? rest.size() : lf + 1;
    piece.assign(rest.substr(0, take));
    pos += take;
    return take > 0;
}

} // namespace lfb
