#include "links/FindBytes.h"

#include "store/JString.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lfb {
namespace {

// Sixteen bytes as one value: the compiler gives each operation one vector instruction where
// the processor has them.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 Load(const char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One bit for each byte of `v` that is not zero, byte 0 in bit 0.
std::uint32_t ByteMask(Bytes16 v) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
    std::uint32_t mask = 0;
    for (int k = 0; k < 16; ++k)
        mask |= std::uint32_t{v[k] != 0} << k;
    return mask;
#endif
}

template <bool Fold> bool SameFrom(const char* at, std::string_view pattern, std::size_t i) {
    if constexpr (!Fold)
        return std::memcmp(at + i, pattern.data() + i, pattern.size() - i) == 0;
    for (; i < pattern.size(); ++i)
        if (FoldCase(at[i]) != pattern[i])
            return false;
    return true;
}

// A byte of the pattern as it is found: the letters a-z and A-Z in both cases when folded.
struct Sought {
    unsigned char one, other;
    Sought(char c, bool fold)
        : one(static_cast<unsigned char>(c)),
          other(fold && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : one) {}
    Bytes16 In(Bytes16 v) const {
        return reinterpret_cast<Bytes16>((v == one) | (v == other));
    }
};

// The places among the sixteen from `at` where the pattern's first and last bytes match.
std::uint32_t Candidates(const char* at, std::size_t n, const Sought& first, const Sought& last) {
    return ByteMask(first.In(Load(at)) & last.In(Load(at + n - 1)));
}

template <bool Fold>
std::size_t Find(std::string_view text, std::size_t from, std::string_view pattern) {
    const std::size_t n = pattern.size();
    const char* p = text.data();
    const std::size_t lastStart = text.size() - n;
    const Sought first(pattern.front(), Fold), last(pattern.back(), Fold);
    std::size_t i = from;
    // Thirty-two starts at a time while every load stays inside the text.
    for (; i + 31 <= lastStart; i += 32) {
        std::uint32_t hits =
            Candidates(p + i, n, first, last) | Candidates(p + i + 16, n, first, last) << 16;
        for (; hits != 0; hits &= hits - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits));
            if (SameFrom<Fold>(p + at, pattern, 1))
                return at;
        }
    }
    for (; i <= lastStart; ++i)
        if (SameFrom<Fold>(p + i, pattern, 0))
            return i;
    return std::string_view::npos;
}

} // namespace

std::size_t FindBytes(std::string_view text, std::size_t from, std::string_view pattern,
                      bool foldLetters) {
    if (pattern.empty() || from > text.size() || text.size() - from < pattern.size())
        return std::string_view::npos;
    return foldLetters ? Find<true>(text, from, pattern) : Find<false>(text, from, pattern);
}

} // namespace lfb
