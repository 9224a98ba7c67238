/*
 * Lets the kernel copy a byte range between two descriptors, looping over partial copies and
 * rewinding the output on failure.
 */
#include "fileio/CopyRange.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lfb {

bool CopyRange(int in, std::uint64_t offset, std::size_t length, int out) {
    const off_t start = ::lseek(out, 0, SEEK_CUR);
    if (start < 0)
        return false;
    off_t from = static_cast<off_t>(offset);
    while (length > 0) {
        // Advances from and the position of out by n, so the next round continues where this one
        // stopped.
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Refused (another file system, no support) or failed; 0: the file ends early.
            const int error = n == 0 ? EIO : errno;
            ::lseek(out, start, SEEK_SET);
            errno = error;
            return false;
        }
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace lfb
