#include "store/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lfb {

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    pos_ = end_ = 0;
    eof_ = failed_ = false;
    return fd_ >= 0;
}

void TextReader::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TextReader::fill() {
    if (eof_ || fd_ < 0)
        return false;
    for (;;) {
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = n < 0;
            eof_ = true;
            return false;
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
    }
}

std::size_t TextReader::read(char* out, std::size_t max) {
    std::size_t got = 0;
    while (got < max) {
        if (pos_ == end_ && !fill())
            break;
        const std::size_t span = std::min(end_ - pos_, max - got);
        const char* from = buf_ + pos_;
        // Copy a run that holds neither CR nor Ctrl-Z in one go.
        std::size_t i = 0;
        while (i < span && from[i] != '\r' && from[i] != kCtrlZ)
            ++i;
        std::memcpy(out + got, from, i);
        got += i;
        pos_ += i;
        if (i < span) {
            if (from[i] == kCtrlZ) {
                eof_ = true;
                pos_ = end_ = 0;
                break;
            }
            ++pos_; // a CR is dropped
        }
    }
    return got;
}

bool TextReader::readLine(std::string& out, std::size_t maxPiece) {
    out.clear();
    while (out.size() < maxPiece) {
        if (pos_ == end_ && !fill())
            break;
        const char c = buf_[pos_++];
        if (c == '\r')
            continue;
        if (c == kCtrlZ) {
            eof_ = true;
            pos_ = end_ = 0;
            break;
        }
        out.push_back(c);
        if (c == '\n')
            break;
    }
    return !out.empty();
}

std::string TextReader::readAll() {
    std::string text;
    char chunk[65536];
    while (std::size_t n = read(chunk, sizeof chunk))
        text.append(chunk, n);
    return text;
}

TextWriter::~TextWriter() {
    if (fd_ >= 0)
        close();
}

bool TextWriter::openWith(const std::string& path, int flags) {
    if (fd_ >= 0)
        close();
    fd_ = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0600);
    used_ = 0;
    failed_ = fd_ < 0;
    return fd_ >= 0;
}

bool TextWriter::create(const std::string& path) { return openWith(path, O_CREAT | O_TRUNC); }

bool TextWriter::createExclusive(const std::string& path) {
    return openWith(path, O_CREAT | O_EXCL);
}

void TextWriter::put(const char* data, std::size_t n) {
    while (n > 0) {
        if (used_ == sizeof buf_ && !flush())
            return;
        const std::size_t span = std::min(n, sizeof buf_ - used_);
        std::memcpy(buf_ + used_, data, span);
        used_ += span;
        data += span;
        n -= span;
    }
}

void TextWriter::write(const char* data, std::size_t n) {
    const char* end = data + n;
    while (data < end && !failed_) {
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', end - data));
        const char* stop = lf ? lf : end;
        put(data, stop - data);
        if (!lf)
            break;
        put("\r\n", 2);
        data = lf + 1;
    }
}

void TextWriter::writeBinary(const char* data, std::size_t n) {
    if (!failed_)
        put(data, n);
}

bool TextWriter::flush() {
    if (fd_ < 0 || failed_)
        return false;
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buf_ + done, used_ - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
    return true;
}

bool TextWriter::sync() { return flush() && ::fsync(fd_) == 0; }

bool TextWriter::close() {
    if (fd_ < 0)
        return false;
    const bool flushed = flush();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return flushed && closed && !failed_;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    TextWriter w;
    if (!w.create(path))
        return false;
    w.write(text);
    return w.close();
}

bool ReadTextFile(const std::string& path, std::string& text) {
    TextReader r;
    if (!r.open(path))
        return false;
    text = r.readAll();
    return !r.failed();
}

} // namespace lfb
