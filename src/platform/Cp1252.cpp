#include "platform/Cp1252.h"

#include <array>
#include <utility>

namespace lfb {
namespace {

constexpr unsigned char kFirstSpecial = 0x80;
constexpr unsigned char kAfterSpecial = 0xA0;

// Bytes 0x80 to 0x9F; all others are the code point of the same number.
constexpr std::array<char16_t, kAfterSpecial - kFirstSpecial> kSpecial = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kOneByteEnd = 0x80;
constexpr char32_t kTwoByteEnd = 0x800;
constexpr char32_t kThreeByteEnd = 0x10000;
constexpr char32_t kUnicodeEnd = 0x110000;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateEnd = 0xE000;

// The character that begins at `at`, and its length; a length of 0 when the bytes there are
// not UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < kOneByteEnd)
        return {lead, 1};
    std::size_t length = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {0, 0};
    }
    if (at + length > text.size())
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least = length == 2 ? kOneByteEnd : length == 3 ? kTwoByteEnd : kThreeByteEnd;
    if (c < least || c >= kUnicodeEnd || (c >= kSurrogateFirst && c < kSurrogateEnd))
        return {0, 0};
    return {c, length};
}

} // namespace

void AppendUtf8(std::string& out, char16_t c) {
    if (c < kOneByteEnd) {
        out += static_cast<char>(c);
    } else if (c < kTwoByteEnd) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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

std::string AnsiToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(out, AnsiToUnicode(static_cast<unsigned char>(c)));
    return out;
}

Utf8ToAnsiResult Utf8ToAnsi(std::string_view utf8) {
    Utf8ToAnsiResult result;
    result.ansi.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [c, length] = DecodeUtf8(utf8, at);
        result.offset = at;
        if (length == 0) {
            result.status = Utf8ToAnsiResult::Status::NotUtf8;
            result.length = 1;
            result.ansi.clear();
            return result;
        }
        const int byte = c < kThreeByteEnd ? UnicodeToAnsi(static_cast<char16_t>(c)) : -1;
        if (byte < 0) {
            result.status = Utf8ToAnsiResult::Status::NotInWindows1252;
            result.character = c;
            result.length = length;
            result.ansi.clear();
            return result;
        }
        result.ansi += static_cast<char>(byte);
        at += length;
    }
    result.offset = 0;
    return result;
}

Utf8Character DecodeUtf8At(std::string_view utf8, std::size_t at) {
    const auto [c, length] = DecodeUtf8(utf8, at);
    return {c, length};
}

std::size_t Utf8ValidLength(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = DecodeUtf8(text, at).second;
        if (length == 0)
            break;
        at += length;
    }
    return at;
}

std::size_t Utf8IncompleteTail(std::string_view utf8) {
    const std::size_t n = utf8.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(utf8[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: the lead is further back
        const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                   : (c & 0xF8) == 0xF0                        ? 4
                                                                               : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace lfb
