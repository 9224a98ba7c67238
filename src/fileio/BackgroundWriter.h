#pragma once
// Writing a file on a second thread: the caller fills one buffer while the thread writes the
// ones it filled before, in order, and asks the kernel to start writing each megabyte to the
// disk as soon as it is in the file, so that the disk works while the rest is made and the
// sync at the end has less left to wait for. For long files written in one go (a merged
// text), whose making would otherwise wait for each copy into the kernel.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lfb {

class BackgroundWriter {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // Writes to `fd`, which stays the caller's (open until this is gone).
    explicit BackgroundWriter(int fd);
    // Waits for what was handed over, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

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
    void startDiskWrite(std::size_t written);

    // Smaller steps cost the disk more requests than they save at the end.
    static constexpr std::size_t kDiskWriteStep = 1024 * 1024;

    const int fd_;
    static constexpr std::size_t kBuffers = 3; // one filled while two are written
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::vector<char*> free_;
    std::deque<std::pair<char*, std::size_t>> queued_;
    bool writing_ = false, stopping_ = false;
    int error_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t written_ = 0, started_ = 0; // bytes in the file, bytes the disk was asked for
    std::thread thread_;
};

} // namespace lfb
