#pragma once
// Finding the next byte that needs attention in a stretch of text, 16 bytes at a time: most
// of a topic file is ordinary text between a few special characters.
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lfb::hc {

namespace scan {

inline bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}
inline bool IsRtfSpecial(char c) {
    return c == '\\' || c == '{' || c == '}' || IsControl(c);
}

#if defined(__SSE2__)
// A mask of the bytes of `v` below 0x20 (as unsigned bytes).
inline __m128i ControlBytes(__m128i v) {
    const __m128i limit = _mm_set1_epi8(0x1F);
    return _mm_cmpeq_epi8(_mm_min_epu8(v, limit), v);
}
#endif

} // namespace scan

// The index of the first byte of p[0..n) below 0x20, or n.
inline std::size_t FindControlByte(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (const int mask = _mm_movemask_epi8(scan::ControlBytes(v)))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && !scan::IsControl(p[i]))
        ++i;
    return i;
}

// The index of the first byte of p[0..n) that RTF gives a meaning (a backslash, a brace) or
// that is a control byte, or n.
inline std::size_t FindRtfSpecial(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, open)),
            _mm_or_si128(_mm_cmpeq_epi8(v, close), scan::ControlBytes(v)));
        if (const int mask = _mm_movemask_epi8(special))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && !scan::IsRtfSpecial(p[i]))
        ++i;
    return i;
}

} // namespace lfb::hc
