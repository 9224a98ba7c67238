#include "platform/Cp1252.h"

#include <array>

namespace lfb {
namespace {

constexpr unsigned char kFirstSpecial = 0x80;
constexpr unsigned char kAfterSpecial = 0xA0;

// Bytes 0x80 to 0x9F; all others are the code point of the same number.
constexpr std::array<char16_t, kAfterSpecial - kFirstSpecial> kSpecial = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t AnsiToUnicode(unsigned char byte) {
    if (byte >= kFirstSpecial && byte < kAfterSpecial)
        return kSpecial[byte - kFirstSpecial];
    return byte;
}

int UnicodeToAnsi(char16_t c) {
    if (c < kFirstSpecial || (c >= kAfterSpecial && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kSpecial.size(); ++i)
        if (kSpecial[i] == c)
            return kFirstSpecial + static_cast<int>(i);
    return -1;
}

std::u16string AnsiToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out.push_back(AnsiToUnicode(static_cast<unsigned char>(c)));
    return out;
}

} // namespace lfb
