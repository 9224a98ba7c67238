/*
 * Serves pieces of a file from a buffer that is refilled with pread when a piece is not wholly
 * inside it, so the descriptor's own position is not moved.
 */
#include "fileio/FileWindow.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace lfb {

long long ReadAtLeast(int fd, char* out, std::size_t need, std::size_t size, std::uint64_t offset) {
    std::size_t got = 0;
    while (got < need) {
        const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return -1;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

bool FileWindow::Read(int fd, std::uint64_t offset, std::size_t length, std::string_view& bytes,
                      std::uint64_t limit) {
    if (offset < start_ || offset + length > start_ + filled_) {
        if (const std::size_t need = std::max(size_, length); capacity_ < need) {
            filled_ = 0;
            window_ = std::make_unique_for_overwrite<char[]>(need);
            capacity_ = need;
        }
        // With a 1 MiB window, offset 0, length 40 and limit 100, 100 bytes are asked for and 40
        // required; a limit inside the piece still leaves the whole piece.
        const std::size_t ahead = static_cast<std::size_t>(
            std::min<std::uint64_t>(capacity_, std::max(limit, offset + length) - offset));
        const long long got = ReadAtLeast(fd, window_.get(), length, ahead, offset);
        if (got < 0) {
            // A failed read may have overwritten part of the window, so nothing in it counts any
            // more.
            filled_ = 0;
            return false;
        }
        start_ = offset;
        filled_ = static_cast<std::size_t>(got);
    }
    bytes = std::string_view(window_.get() + (offset - start_), length);
    return true;
}

} // namespace lfb
