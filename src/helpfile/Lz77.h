#pragma once
// The LZ77 variant of help files: a flag byte announces eight items; a clear bit is a literal
// byte, a set bit a 16-bit reference (12 bits distance - 1, 4 bits length - 3) into what has
// been written so far.
#include "helpfile/ByteReader.h"

#include <cstddef>
#include <vector>

namespace lfb::help {

inline constexpr std::size_t kLz77MinMatch = 3;
inline constexpr std::size_t kLz77Window = 4096;

// Expands `packed` into at most `limit` bytes; stops at the limit or the end of the input.
// Throws FormatError on a reference before the start of the output.
std::vector<std::uint8_t> expandLz77(Bytes packed, std::size_t limit);

} // namespace lfb::help
