#include "fileio/PendingRemovals.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace lfb {

namespace {

// True when `path` is a file right inside `folder` (any file when `folder` is null).
bool InFolder(const std::string& path, const std::string* folder) {
    if (!folder)
        return true;
    return path.size() > folder->size() + 1 && path.starts_with(*folder) &&
           path[folder->size()] == '/' && path.find('/', folder->size() + 1) == std::string::npos;
}

class Remover {
public:
    ~Remover() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable() && owner_ == ::getpid())
            thread_.join(); // removes what is still queued first
        else if (thread_.joinable())
            thread_.detach();
    }

    void add(std::string path) {
        std::unique_lock lock(mutex_);
        if (!startThread()) {
            lock.unlock();
            ::unlink(path.c_str());
            return;
        }
        queue_.push_back(std::move(path));
        lock.unlock();
        changed_.notify_all();
    }

    // Waits until nothing queued or being removed is `folder`'s (every file when null).
    void wait(const std::string* folder) {
        std::unique_lock lock(mutex_);
        if (owner_ != ::getpid())
            return;
        changed_.wait(lock, [&] {
            return std::none_of(queue_.begin(), queue_.end(),
                                [&](const std::string& path) { return InFolder(path, folder); }) &&
                   !(removing_ && InFolder(current_, folder));
        });
    }

private:
    // Under the lock.
    bool startThread() {
        if (thread_.joinable())
            return owner_ == ::getpid(); // a forked child has no such thread
        owner_ = ::getpid();
        try {
            thread_ = std::thread([this] { run(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping, nothing left
            current_ = std::move(queue_.front());
            queue_.pop_front();
            removing_ = true;
            lock.unlock();
            ::unlink(current_.c_str()); // only this thread changes current_
            lock.lock();
            removing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::string current_; // the file being removed while removing_
    bool removing_ = false;
    bool stopping_ = false;
    pid_t owner_ = 0;
    std::thread thread_;
};

Remover& TheRemover() {
    static Remover remover; // destroyed at exit, after the removals still queued
    return remover;
}

} // namespace

void RemoveLater(std::string path) {
    TheRemover().add(std::move(path));
}

void WaitForPendingRemovals() {
    TheRemover().wait(nullptr);
}

void WaitForPendingRemovalsIn(const std::string& folder) {
    TheRemover().wait(&folder);
}

} // namespace lfb
