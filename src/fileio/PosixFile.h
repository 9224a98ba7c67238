#pragma once
// The POSIX file primitives every part of the program uses: a descriptor that closes itself,
// and reads and writes that carry on after an interrupted system call (EINTR) and after short
// transfers. Nothing here reports to the user; callers choose the messages.
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>

namespace lfb {

// Owns one open descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    // Gives up ownership; the caller closes the descriptor.
    int release();
    // False when close reported an error (for a written file: data may not have reached it).
    bool close();

private:
    int fd_ = -1;
};

// open(2) with O_CLOEXEC added, retried when interrupted. Invalid (errno set) on failure.
FileDescriptor OpenFile(const std::string& path, int flags, mode_t mode = 0);
// Opens `path` for reading only when it is a regular file: a pipe, a device or a folder could
// block the program or feed it without end. Never blocks on a FIFO.
FileDescriptor OpenRegularFile(const std::string& path);

// One read(2), retried when interrupted: the bytes read, 0 at the end, -1 on error.
ssize_t ReadSome(int fd, void* data, std::size_t size);
// Reads until `size` bytes have come or the file ends: the number read, or -1 on error.
ssize_t ReadUpTo(int fd, void* data, std::size_t size);
// Exactly `size` bytes; false when the file ends earlier or on error.
bool ReadExactly(int fd, void* data, std::size_t size);
// Appends everything up to the end of the file to `out`; false on error.
bool ReadToEnd(int fd, std::string& out);
// All of `size` bytes, through short writes and interruptions; false on error.
bool WriteAll(int fd, const void* data, std::size_t size);
// The same for the `count` parts of `parts` in one gathering write (writev), which may move
// their starts on.
bool WriteAllGathered(int fd, struct iovec* parts, std::size_t count);
// Copies the rest of `from` to `to`.
enum class CopyOutcome { Copied, ReadFailed, WriteFailed };
CopyOutcome CopyAll(int from, int to);

// Which file a path named, and in which state: another program that replaced or changed it
// changes at least one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Of the open file, or of the file at `path` (through links); nothing when there is none.
std::optional<FileIdentity> IdentityOf(int fd);
std::optional<FileIdentity> IdentityOf(const std::string& path);

// fsync(2) on the folder itself, so that a rename in it is on the disk too.
void SyncFolder(const std::string& folder);
// The permission bits a new file gets from the process's umask (0666 less the umask).
mode_t NewFileMode();

} // namespace lfb
