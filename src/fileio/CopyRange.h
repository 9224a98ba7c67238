#pragma once
// Bytes moved from one file to another inside the kernel (copy_file_range), never through the
// program's memory: for long runs of a file copied as they lie.
#include <cstddef>
#include <cstdint>

namespace lfb {

// Copies `length` bytes of `in` at `offset` to `out` at its file position, which moves past
// them. False when the kernel refused or failed (errno set); `out`'s position is then back
// where it was, so that the caller can copy the bytes another way over whatever got written.
bool CopyRange(int in, std::uint64_t offset, std::size_t length, int out);

} // namespace lfb
