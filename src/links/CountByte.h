#pragma once
// How often a byte occurs in a text (lines counted up to a place), sixteen bytes at a step:
// std::count looks at one byte a step, which costs more than finding the markup did.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lfb {

inline std::size_t CountByte(std::string_view text, char byte) {
    // The compiler gives each operation on sixteen bytes one vector instruction where the
    // processor has them.
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0, i = 0;
    while (i + 16 <= n) {
        // Each byte of `sums` counts its lane's matches, at most 255 before they are added up.
        Bytes16 sums = {};
        for (int steps = 0; steps < 255 && i + 16 <= n; ++steps, i += 16) {
            Bytes16 v;
            std::memcpy(&v, p + i, sizeof v);
            sums -= reinterpret_cast<Bytes16>(v == static_cast<unsigned char>(byte));
        }
        std::uint64_t half[2];
        std::memcpy(half, &sums, sizeof half);
        for (std::uint64_t h : half) {
            // The eight byte counts of each half summed: pairs, fours, then all eight.
            h = (h & 0x00ff00ff00ff00ffull) + ((h >> 8) & 0x00ff00ff00ff00ffull);
            h = (h & 0x0000ffff0000ffffull) + ((h >> 16) & 0x0000ffff0000ffffull);
            count += static_cast<std::size_t>((h & 0xffffffffull) + (h >> 32));
        }
    }
    for (; i < n; ++i)
        count += p[i] == byte;
    return count;
}

} // namespace lfb
