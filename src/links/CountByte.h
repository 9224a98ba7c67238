#pragma once
// How often a byte occurs in a text (lines counted up to a place), eight bytes at a time:
// std::count looks at one byte a step, which costs more than finding the markup did.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lfb {

inline std::size_t CountByte(std::string_view text, char byte) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(byte);
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        x ^= pattern;
        // The high bit of each byte that is zero now, and no other bit (no carry between bytes).
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        // Their number: the bytes of (zero >> 7) are 0 or 1, summed into the top byte.
        count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
    }
    for (; i < n; ++i)
        count += p[i] == byte;
    return count;
}

} // namespace lfb
