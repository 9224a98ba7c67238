#include "links/TopicTexts.h"

#include "store/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lfb {
namespace {

bool ReadTextMode(const std::string& path, std::string& text) {
    TextReader reader;
    if (!reader.open(path))
        return false;
    text.clear();
    char chunk[16384];
    while (const std::size_t n = reader.read(chunk, sizeof chunk))
        text.append(chunk, n);
    return !reader.failed();
}

bool ReadBytes(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char chunk[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

} // namespace

bool TopicTexts::Read(const std::string& name, std::string& text, Text* where) {
    return read(name, text, where, Mode::TextMode);
}

bool TopicTexts::ReadExact(const std::string& name, std::string& bytes, Text* where) {
    return read(name, bytes, where, Mode::Exact);
}

bool TopicTexts::read(const std::string& name, std::string& text, Text* where, Mode mode) {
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
        ok = mode == Mode::Exact ? ReadBytes(found.workPath, text)
                                 : ReadTextMode(found.workPath, text);
    }
    if (where)
        *where = std::move(found);
    return ok;
}

std::string WithLfLineEnds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace lfb
