#include "links/TopicTexts.h"

#include "store/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lfb {
namespace {

constexpr std::size_t kReadBuffer = 65536;

// The file's bytes, read through `buffer` (most work files fit it in one piece).
bool ReadBytes(const std::string& path, std::vector<char>& buffer, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

} // namespace

bool TopicTexts::Read(const std::string& name, std::string& text, Text* where) {
    return read(name, text, where, false);
}

bool TopicTexts::ReadExact(const std::string& name, std::string& bytes, Text* where) {
    return read(name, bytes, where, true);
}

bool TopicTexts::read(const std::string& name, std::string& text, Text* where, bool wholeFile) {
    const char* stored = book_.topics.WorkPathOf(name);
    if (!stored)
        return false;
    Text found{stored, Source::WorkFile};
    bool ok = false;
    if (std::optional<std::string> open =
            openText_ ? openText_(found.workPath) : std::optional<std::string>()) {
        text = std::move(*open);
        found.source = Source::Editor;
        ok = true;
    } else {
        buffer_.resize(kReadBuffer);
        ok = ReadBytes(found.workPath, buffer_, text);
        if (ok && !wholeFile)
            if (const void* z = std::memchr(text.data(), kCtrlZ, text.size()))
                text.resize(static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
    }
    if (where)
        *where = std::move(found);
    return ok;
}

} // namespace lfb
