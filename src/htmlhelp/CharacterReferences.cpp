#include "htmlhelp/CharacterReferences.h"

#include "platform/Cp1252.h"

namespace lfb::htmlhelp {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastInPlane = 0xFFFF;

// The character at `at` and its length in bytes; U+FFFD for a byte that starts none.
char32_t Decode(std::string_view s, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const int more = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2
                                   : lead < 0xF5                      ? 3
                                                                      : -1;
    length = 1;
    if (more < 0 || at + static_cast<std::size_t>(more) >= s.size())
        return more == 0 ? lead : kReplacement;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
        if ((next >> 6) != 2)
            return kReplacement;
        c = c << 6 | (next & 0x3F);
    }
    length = static_cast<std::size_t>(more) + 1;
    return c;
}

// Runs of ASCII are copied; each other character goes through `beyond`.
template <class Beyond> std::string Convert(std::string_view utf8, Beyond beyond) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        out.append(utf8, from, i - from);
        std::size_t length = 0;
        beyond(Decode(utf8, i, length), out);
        i += length;
        from = i;
    }
    out.append(utf8, from, utf8.size() - from);
    return out;
}

void Reference(char32_t c, std::string& out) {
    out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ';';
}

int AnsiByte(char32_t c) {
    return c <= kLastInPlane ? UnicodeToAnsi(static_cast<char16_t>(c)) : -1;
}

} // namespace

std::string AsciiWithReferences(std::string_view utf8) {
    return Convert(utf8, Reference);
}

std::string Windows1252WithReferences(std::string_view utf8) {
    return Convert(utf8, [](char32_t c, std::string& out) {
        if (const int byte = AnsiByte(c); byte >= 0)
            out += static_cast<char>(byte);
        else
            Reference(c, out);
    });
}

std::string Windows1252Text(std::string_view utf8) {
    return Convert(utf8, [](char32_t c, std::string& out) {
        const int byte = AnsiByte(c);
        out += byte >= 0 ? static_cast<char>(byte) : '?';
    });
}

} // namespace lfb::htmlhelp
