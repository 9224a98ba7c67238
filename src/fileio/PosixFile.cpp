/*
 * Wraps the POSIX calls for opening, reading, writing and identifying files so that callers need
 * not deal with interruptions or partial transfers. The reading loops build on ReadSome, which
 * retries after EINTR, and CopyAll joins it to WriteAll. Failures come back as return values,
 * mostly with the system's errno left for the caller to read. Open descriptors are held by
 * FileDescriptor, where -1 means none.
 */
#include "fileio/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak; release() then leaves
        // other at -1, so two objects do not close the same number.
        close();
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileDescriptor::close() {
    if (fd_ < 0)
        return true;
    // Linux releases the descriptor even when close is interrupted: never retry it.
    const bool closed = ::close(fd_) == 0 || errno == EINTR;
    fd_ = -1;
    return closed;
}

FileDescriptor OpenFile(const std::string& path, int flags, mode_t mode) {
    for (;;) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR)
            return FileDescriptor(fd);
    }
}

FileDescriptor OpenRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here before its type could
    // be checked.
    FileDescriptor fd = OpenFile(path, O_RDONLY | O_NONBLOCK);
    if (!fd)
        return fd;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fd.close();
        // Set after close(), which may change errno; st starts zeroed, so a failed fstat gives
        // EINVAL.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL; // the reason a user is told
        return fd;
    }
    // Regular files ignore O_NONBLOCK, but clear it for whoever else reads the descriptor.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

ssize_t ReadSome(int fd, void* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// A result below size means the end of the file was reached; an error gives -1 even if some bytes
// were read before it.
ssize_t ReadUpTo(int fd, void* data, std::size_t size) {
    char* to = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ReadSome(fd, to + got, size - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool ReadExactly(int fd, void* data, std::size_t size) {
    return ReadUpTo(fd, data, size) == static_cast<ssize_t>(size);
}

bool ReadToEnd(int fd, std::string& out) {
    char block[65536];
    for (;;) {
        const ssize_t n = ReadSome(fd, block, sizeof block);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Added to what out already holds; bytes read before a later error stay in it.
        out.append(block, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* from = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, from, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Advances the entries of parts in place as bytes go out, so the caller's array cannot be used
// again for the same data.
bool WriteAllGathered(int fd, struct iovec* parts, std::size_t count) {
    while (count > 0) {
        const int most = static_cast<int>(std::min<std::size_t>(count, IOV_MAX));
        const ssize_t n = ::writev(fd, parts, most);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // Past the parts written whole, into the one written in part.
        std::size_t done = static_cast<std::size_t>(n);
        // With parts of 10, 20 and 30 bytes and 15 written, the first is passed, done drops to 5,
        // and the second goes on at byte 5 with 15 left.
        for (; count > 0 && done >= parts->iov_len; ++parts, --count)
            done -= parts->iov_len;
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + done;
            parts->iov_len -= done;
        }
    }
    return true;
}

CopyOutcome CopyAll(int from, int to) {
    char block[65536];
    for (;;) {
        const ssize_t n = ReadSome(from, block, sizeof block);
        if (n < 0)
            return CopyOutcome::ReadFailed;
        if (n == 0)
            return CopyOutcome::Copied;
        if (!WriteAll(to, block, static_cast<std::size_t>(n)))
            return CopyOutcome::WriteFailed;
    }
}

namespace {

FileIdentity IdentityFrom(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
            st.st_mtim.tv_nsec};
}

} // namespace

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return IdentityFrom(st);
}

// stat follows symbolic links, so an unchanged path gives the same identity as a descriptor opened
// through it.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return IdentityFrom(st);
}

void SyncFolder(const std::string& folder) {
    const FileDescriptor fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
    // Makes names created or renamed in the folder durable; a failure is not reported.
    if (fd)
        ::fsync(fd.get());
}

mode_t NewFileMode() {
    // The kernel tells the umask without changing it; setting it to read it back would give
    // the files other threads create meanwhile the wrong mode.
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        // A umask of 022 gives 0666 & ~022 = 0644.
        if (found)
            return 0666 & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace lfb
