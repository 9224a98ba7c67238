#pragma once
// The lock a program holds on a notebook it may write: an advisory lock (flock) on a hidden
// lock file beside the notebook (".NAME.lock"). The kernel drops it when the process ends, so
// a crash never leaves a notebook locked. The file names its holder ("PID PROGRAM") for the
// message of whoever finds the notebook taken. Reading a notebook needs no lock.
//
// The lock is on a file of its own, not on the notebook: every save replaces the notebook's
// file by a new one, and a lock on the old one would go with it. The lock is the process's:
// a second NotebookLock of the same notebook in one process shares the one held.
#include "fileio/PosixFile.h"

#include <chrono>
#include <memory>
#include <string>

namespace lfb {

// "The notebook '%s' is in use by %s." with the path and the holder.
inline constexpr const char* kNotebookInUseMessage =
    "The notebook '%s' is in use by %s.\nTry again when it is closed there.";

// How long a program waits for a lock another one holds before it gives up.
inline constexpr std::chrono::milliseconds kNotebookLockWait{3000};

class NotebookLock {
public:
    enum class Result {
        Locked,     // this process holds the lock
        Busy,       // another process held it all the time; `holder()` names it
        Unavailable // no lock file can be made there (a folder we may not write)
    };

    NotebookLock() = default;
    ~NotebookLock() = default;
    NotebookLock(NotebookLock&&) noexcept = default;
    NotebookLock& operator=(NotebookLock&&) noexcept = default;
    NotebookLock(const NotebookLock&) = delete;
    NotebookLock& operator=(const NotebookLock&) = delete;

    // Takes the lock of the notebook at `path` (through links: the file they end at) for
    // `program`, trying again for up to `wait` while another process holds it.
    Result acquire(const std::string& path, const std::string& program,
                   std::chrono::milliseconds wait = kNotebookLockWait);
    // Lets the lock go; the last holder in the process removes the lock file.
    void release() { held_.reset(); }
    bool held() const { return held_ != nullptr; }
    // After Busy: who holds the lock, as "PROGRAM (process PID)".
    const std::string& holder() const { return holder_; }

    struct Held; // the process's lock of one notebook

private:
    std::shared_ptr<Held> held_;
    std::string holder_;
};

// The lock file of the notebook at `path`.
std::string NotebookLockPath(const std::string& path);

} // namespace lfb
