/*
 * Writes buffers to a descriptor on a thread of its own, in the order they are handed over. A
 * buffer travels from free_ through buffer() to the caller, through hand() into queued_, and back
 * to free_ once run() has dealt with it. One mutex guards these lists, the flags and the first
 * error; one condition variable serves both the waiting caller and the waiting thread.
 */
#include "fileio/BackgroundWriter.h"

#include "fileio/PosixFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace lfb {

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // Offsets count from the start of the file, since sync_file_range takes absolute ones; a
    // descriptor that cannot seek gives -1 and counts from 0.
    written_ = started_ = at > 0 ? static_cast<std::size_t>(at) : 0;
    for (std::size_t i = 0; i < kBuffers; ++i) {
        buffers_.push_back(std::make_unique<char[]>(kBufferSize));
        free_.push_back(buffers_.back().get());
    }
    // The thread takes no signals: they stay with the threads that handle or hold them back.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { run(); });
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

BackgroundWriter::~BackgroundWriter() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

char* BackgroundWriter::buffer() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    char* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void BackgroundWriter::hand(char* data, std::size_t n) {
    {
        std::unique_lock lock(mutex_);
        queued_.emplace_back(data, n);
    }
    changed_.notify_all();
}

int BackgroundWriter::error() const {
    std::unique_lock lock(mutex_);
    return error_;
}

int BackgroundWriter::wait() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: run() takes a buffer off it before writing, and writing_
    // covers that gap.
    changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
    return error_;
}

void BackgroundWriter::startDiskWrite(std::size_t written) {
    written_ += written;
    // With full 256 KiB buffers from offset 0, the fourth makes 1 MiB and starts the request. Once
    // the thread runs, it alone touches both counters, so no lock is needed.
    if (written_ - started_ < kDiskWriteStep)
        return;
    // Only a hint, never waited for: where the kernel cannot, the sync at the end writes
    // everything as before.
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
        if (queued_.empty())
            return; // stopping, and everything handed over is written
        const auto [data, n] = queued_.front();
        queued_.pop_front();
        writing_ = true;
        // After a failure buffers are still taken and given back unwritten; otherwise buffer() and
        // wait() would block for good.
        const bool skip = error_ != 0;
        lock.unlock();
        const bool written = skip || WriteAll(fd_, data, n);
        if (written && !skip)
            startDiskWrite(n);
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
