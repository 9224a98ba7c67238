/*
 * Writes buffers to a descriptor on a second thread, in the order they are handed over. Each
 * buffer goes from the free list to the caller, through the queue to the thread, and back. One
 * mutex guards this state, and one condition variable wakes both sides.
 */
#include "fileio/WriteBehind.h"

#include "fileio/PosixFile.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>

namespace lfb {

WriteBehind::WriteBehind(int fd) : fd_(fd) {
    for (std::size_t i = 0; i < kBuffers; ++i) {
        buffers_.push_back(std::make_unique<char[]>(kBufferSize));
        free_.push_back(buffers_.back().get());
    }
    // The thread takes no signals: they stay with the threads that handle or hold them back.
    sigset_t all, previous;
    // A new thread inherits its creator's mask, so the signals are blocked just around its
    // creation.
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { run(); });
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

WriteBehind::~WriteBehind() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

char* WriteBehind::buffer() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    char* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void WriteBehind::hand(char* data, std::size_t n) {
    {
        std::unique_lock lock(mutex_);
        queued_.emplace_back(data, n);
    }
    changed_.notify_all();
}

int WriteBehind::error() const {
    std::unique_lock lock(mutex_);
    return error_;
}

int WriteBehind::wait() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the thread takes a buffer out before writing it.
    changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
    return error_;
}

void WriteBehind::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
        if (queued_.empty())
            return; // stopping, and everything handed over is written
        const auto [data, n] = queued_.front();
        queued_.pop_front();
        writing_ = true;
        // After a failure buffers still pass through unwritten, so that callers waiting for a free
        // one are not stuck.
        const bool skip = error_ != 0;
        lock.unlock();
        const bool written = skip || WriteAll(fd_, data, n);
        // EIO stands in when errno is 0, since a stored 0 would mean no failure.
        const int error = written ? 0 : (errno ? errno : EIO);
        lock.lock();
        writing_ = false;
        if (!written && error_ == 0)
            error_ = error;
        free_.push_back(data);
        changed_.notify_all();
    }
}

} // namespace lfb
