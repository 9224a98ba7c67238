#include "store/JString.h"

#include <algorithm>

namespace lfb {

bool EqualNames(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool NameLess(std::string_view a, std::string_view b) {
    // Compared as unsigned bytes, as a C string comparison does; the shorter text's
    // terminator sorts before any byte.
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
        });
}

std::uint16_t NameHash(std::string_view name) {
    std::uint16_t h = 0;
    auto step = [&h](unsigned char byte) {
        const auto x = static_cast<std::uint16_t>(h ^ byte);
        h = static_cast<std::uint16_t>((x << 1) | (x >> 15));
    };
    for (char c : name)
        step(static_cast<unsigned char>(FoldCase(c)));
    step(0); // the terminator is part of the hashed bytes
    return h;
}

std::size_t FoldedNameHash(std::string_view name) {
    // FNV-1a over the folded bytes.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(FoldCase(c));
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

std::uint16_t JString::hash() const { return NameHash(text_); }

bool operator==(const JString& a, const JString& b) { return EqualNames(a.text_, b.text_); }

bool operator<(const JString& a, const JString& b) { return NameLess(a.text_, b.text_); }

} // namespace lfb
