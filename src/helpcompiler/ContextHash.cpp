#include "helpcompiler/ContextHash.h"

namespace lfb::hc {
namespace {

// Each byte's contribution to the hash, as a signed value. The bytes a valid context string
// may hold give: '1'..'9' -> 1..9, '0' -> 10, letters of either case 17..42, '.' 12, '_' 13.
// Other bytes keep the values of the published hash table; they only matter for jumps to
// invalid context strings, which never resolve anyway.
constexpr signed char HashValue(unsigned char c) {
    int v;
    if (c == 0)
        v = 0;
    else if (c == '!')
        v = 0x0B;
    else if (c == '.')
        v = 0x0C;
    else if (c < '0')
        v = 0xD0 + c;
    else if (c == '0')
        v = 0x0A;
    else if (c <= 'Z')
        v = c - 0x30;
    else if (c == '[')
        v = 0x0B;
    else if (c == '\\')
        v = 0x0C;
    else if (c == ']' || c == '_')
        v = 0x0D;
    else if (c == '^')
        v = 0x0E;
    else if (c < 0x80)
        v = c - 0x50;
    else if (c == 0xB4)
        v = 0x0B;
    else
        v = c - 0x30;
    return static_cast<signed char>(static_cast<unsigned char>(v));
}

} // namespace

std::uint32_t ContextHash(std::string_view context) {
    if (context.empty())
        return 1; // WinHelp's value for the empty string
    std::uint32_t hash = 0;
    for (char ch : context) {
        const auto value = static_cast<std::int32_t>(HashValue(static_cast<unsigned char>(ch)));
        hash = hash * 43u + static_cast<std::uint32_t>(value);
    }
    return hash;
}

bool IsValidContextString(std::string_view context) {
    if (context.empty())
        return false;
    for (char ch : context) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace lfb::hc
