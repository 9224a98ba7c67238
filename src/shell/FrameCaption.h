#pragma once
// The frame's caption is kept scrambled in the program's data and restored when needed; a
// second start finds the first frame by it.
#include <array>
#include <cstddef>
#include <string_view>

namespace lfb {

inline constexpr std::size_t kCaptionLimit = 80;
// The byte added to every scrambled character besides its position.
inline constexpr unsigned char kScrambleKey = 0x5A;

template <std::size_t N> struct ScrambledText { std::array<char, N> bytes{}; };

// Scrambles at compile time: byte b at position i becomes (b + i + K) modulo 256.
template <std::size_t N> consteval ScrambledText<N> ScrambleText(const char (&text)[N]) {
    static_assert(N - 1 <= kCaptionLimit, "a caption holds at most 80 characters");
    ScrambledText<N> out;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        out.bytes[i] = static_cast<char>((b + (i % 256) + kScrambleKey) % 256);
        if (out.bytes[i] == 0)
            throw "scrambled text may hold no zero byte"; // not a constant expression
    }
    out.bytes[N - 1] = 0;
    return out;
}

// Restores a scrambled text (at most 80 characters) into a buffer that the next call
// overwrites.
const char* UnscrambleText(const char* stored);

// The frame's caption, unscrambled.
const char* FrameCaption();

} // namespace lfb
