#pragma once
// Prefix codes as LZX sends them: code lengths from symbol frequencies, no code longer than a
// limit, and the canonical codes of those lengths (shorter codes first, then by symbol), which
// is all a decoder rebuilds from the lengths.
#include <cstdint>
#include <vector>

namespace lfb::chm {

// The code lengths for `frequencies`, none above `maxLength`. Every symbol that occurs gets a
// code; so do at least two symbols, since decoders take only complete codes (or none at all).
std::vector<std::uint8_t> HuffmanLengths(const std::vector<std::uint32_t>& frequencies,
                                         int maxLength);

// The canonical code of each symbol for `lengths` (0 for a symbol without a code).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths);

} // namespace lfb::chm
