#pragma once
// A window over a file read at offsets (pread): pieces asked for one after another in file
// order cost one read per window rather than one per piece.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace lfb {

// Reads at least `need` of `size` bytes of `fd` at `offset` (fewer than `size` only at the end
// of the file): the number read, or -1 on an error. A file that ends before `need` bytes
// counts as an error (errno EIO: it was cut short since it was read through).
long long ReadAtLeast(int fd, char* out, std::size_t need, std::size_t size, std::uint64_t offset);

class FileWindow {
public:
    explicit FileWindow(std::size_t size = 1024 * 1024) : size_(size) {}

    // The `length` bytes of `fd` at `offset`, valid until the next call; false (errno set)
    // when they cannot be read. Bytes from `limit` on are not read ahead.
    bool Read(int fd, std::uint64_t offset, std::size_t length, std::string_view& bytes,
              std::uint64_t limit = UINT64_MAX);

private:
    std::size_t size_;
    // Allocated on the first read and never filled in advance: only the pages a read fills
    // are touched, so a window over a small file costs what the file holds.
    std::unique_ptr<char[]> window_;
    std::size_t capacity_ = 0;
    std::uint64_t start_ = 0; // the file offset of window_[0]
    std::size_t filled_ = 0;
};

} // namespace lfb
