/*
 * Looks a topic up in the opened notebook and turns its record into the bytes of a work file.
 */
#include "links/StoredTopicTexts.h"

#include "fileio/TextFile.h"

#include <cstring>

namespace lfb {

std::vector<std::string> StoredTopicTexts::Names() {
    std::vector<std::string> names;
    names.reserve(book_.Topics().size());
    for (const StoredNotebook::Topic& topic : book_.Topics())
        names.push_back(topic.name);
    return names;
}

bool StoredTopicTexts::Read(const std::string& name, std::string& text) {
    const StoredNotebook::Topic* topic = book_.Find(name);
    if (!topic || !book_.ReadRecordText(*topic, record_))
        return false;
    text = WorkFileBytes(record_);
    // Cuts at the first Ctrl-Z; a text that begins with one becomes empty, and the read still
    // succeeds.
    if (const void* z = std::memchr(text.data(), kCtrlZ, text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
    return true;
}

} // namespace lfb
