#pragma once
// Writing a file on a second thread: the caller fills one buffer while the thread writes the
// ones it filled before, in order. For long sequential writes (a merged text), where the
// copying into the kernel would otherwise wait for each buffer to be made.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lfb {

class WriteBehind {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // Writes to `fd`, which stays the caller's (open until this is gone).
    explicit WriteBehind(int fd);
    // Waits for what was handed over, then ends the thread.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // A buffer of kBufferSize bytes to fill; waits while every buffer is still being written.
    char* buffer();
    // Hands over the first `n` bytes of a buffer from buffer(), to be written after the ones
    // handed before. After a failed write nothing more is written.
    void hand(char* data, std::size_t n);
    // The errno of the first write that failed, or 0 (so far: it does not wait).
    int error() const;
    // Waits until every buffer handed over is written; the errno of the first failed write,
    // or 0.
    int wait();

private:
    void run();

    const int fd_;
    static constexpr std::size_t kBuffers = 3; // one filled while two are written
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::vector<char*> free_;
    std::deque<std::pair<char*, std::size_t>> queued_;
    bool writing_ = false, stopping_ = false;
    int error_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

} // namespace lfb
