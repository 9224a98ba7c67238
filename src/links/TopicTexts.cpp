#include "links/TopicTexts.h"

#include "fileio/PosixFile.h"
#include "fileio/TextFile.h"

#include <cstring>
#include <fcntl.h>

namespace lfb {

bool TopicTexts::Read(const std::string& name, std::string& text, Text* where) {
    return read(name, text, where, false);
}

bool TopicTexts::ReadExact(const std::string& name, std::string& bytes, Text* where) {
    return read(name, bytes, where, true);
}

bool TopicTexts::read(const std::string& name, std::string& text, Text* where, bool wholeFile) {
    const std::optional<std::string> stored = book_.topics.WorkPathOf(name);
    if (!stored)
        return false;
    Text found{*stored, Source::WorkFile};
    bool ok = false;
    if (std::optional<std::string> open =
            openText_ ? openText_(found.workPath) : std::optional<std::string>()) {
        text = std::move(*open);
        found.source = Source::Editor;
        ok = true;
    } else {
        text.clear();
        const FileDescriptor fd = OpenFile(found.workPath, O_RDONLY);
        ok = fd && ReadToEnd(fd.get(), text);
        if (ok && !wholeFile)
            if (const void* z = std::memchr(text.data(), kCtrlZ, text.size()))
                text.resize(static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
    }
    if (where)
        *where = std::move(found);
    return ok;
}

} // namespace lfb
