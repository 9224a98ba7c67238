#include "store/NotebookLock.h"

#include "fileio/SafeReplace.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lfb {

namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(20);
constexpr const char* kLockSuffix = ".lock";

bool SameFile(int fd, const std::string& path) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// "PROGRAM (process PID)" from the "PID PROGRAM" a holder wrote; a generic name when the
// file says nothing readable (a holder that has not written it yet).
std::string DescribeHolder(int fd) {
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return "another program";
    std::string line(text, static_cast<std::size_t>(n));
    line = line.substr(0, line.find('\n'));
    const std::size_t space = line.find(' ');
    if (space == std::string::npos)
        return "another program";
    return line.substr(space + 1) + " (process " + line.substr(0, space) + ")";
}

} // namespace

struct NotebookLock::Held {
    Held(FileDescriptor lockFile, std::string lockPath)
        : fd(std::move(lockFile)), path(std::move(lockPath)) {}
    // Removed while still held, so that nobody locks a file about to go; a waiter that
    // locked the old file sees it is no longer at the name and tries again.
    ~Held() { ::unlink(path.c_str()); }
    FileDescriptor fd;
    std::string path;
};

namespace {

// The locks this process holds, by lock file: a second lock of one notebook shares the first.
std::map<std::string, std::weak_ptr<NotebookLock::Held>>& HeldLocks() {
    static std::map<std::string, std::weak_ptr<NotebookLock::Held>> held;
    return held;
}

} // namespace

std::string NotebookLockPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file = fs::absolute(ResolveLinks(path), ec);
    if (ec)
        file = path;
    std::string name = file.filename().string();
    // The lock's name stays within the file system's limit however long the notebook's is.
    const std::size_t room = NAME_MAX - 1 - std::char_traits<char>::length(kLockSuffix);
    if (name.size() > room)
        name.resize(room);
    return (file.parent_path() / ("." + name + kLockSuffix)).string();
}

NotebookLock::Result NotebookLock::acquire(const std::string& path, const std::string& program,
                                           std::chrono::milliseconds wait) {
    release();
    holder_.clear();
    const std::string lockPath = NotebookLockPath(path);
    if (std::shared_ptr<Held> mine = HeldLocks()[lockPath].lock()) {
        held_ = std::move(mine);
        return Result::Locked;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        FileDescriptor fd = OpenFile(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
        if (!fd && errno == EACCES) // another user's lock file: locking needs no write access
            fd = OpenFile(lockPath, O_RDONLY | O_NOFOLLOW);
        if (!fd)
            return Result::Unavailable;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // Its last holder may have removed the file meanwhile: lock the one at the name.
            if (!SameFile(fd.get(), lockPath))
                continue;
            const std::string line = std::to_string(::getpid()) + " " + program + "\n";
            if (::ftruncate(fd.get(), 0) == 0)
                WriteAll(fd.get(), line.data(), line.size());
            held_ = std::make_shared<Held>(std::move(fd), lockPath);
            HeldLocks()[lockPath] = held_;
            return Result::Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Result::Unavailable;
        holder_ = DescribeHolder(fd.get());
        if (std::chrono::steady_clock::now() >= deadline)
            return Result::Busy;
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace lfb
