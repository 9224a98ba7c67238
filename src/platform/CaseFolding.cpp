#include "platform/CaseFolding.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <array>

namespace lfb {
namespace {

struct Fold {
    char32_t from, to;
};

constexpr Fold kUnicodeFolds[] = {
#include "platform/UnicodeCaseFolds.inc"
};

// The characters of two UTF-8 bytes (Latin, Greek, Cyrillic, Armenian...) folded directly.
constexpr std::array<char16_t, 0x800> MakeShortFolds() {
    std::array<char16_t, 0x800> folds{};
    for (std::size_t c = 0; c < folds.size(); ++c)
        folds[c] = static_cast<char16_t>(c);
    for (const Fold& f : kUnicodeFolds)
        if (f.from < folds.size())
            folds[f.from] = static_cast<char16_t>(f.to);
    return folds;
}
constexpr std::array<char16_t, 0x800> kShortFolds = MakeShortFolds();

char32_t FoldCodePoint(char32_t c) {
    if (c < kShortFolds.size())
        return kShortFolds[c];
    const Fold* at = std::lower_bound(std::begin(kUnicodeFolds), std::end(kUnicodeFolds), c,
                                      [](const Fold& f, char32_t v) { return f.from < v; });
    return at != std::end(kUnicodeFolds) && at->from == c ? at->to : c;
}

// Windows-1252 bytes folded: the capitals to their small letters.
constexpr std::array<unsigned char, 256> MakeWindows1252Folds() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        t[b] = static_cast<unsigned char>(b + 0x20);
    for (int b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7) // the multiplication sign
            t[b] = static_cast<unsigned char>(b + 0x20);
    t[0x8A] = 0x9A; // Š š
    t[0x8C] = 0x9C; // Œ œ
    t[0x8E] = 0x9E; // Ž ž
    t[0x9F] = 0xFF; // Ÿ ÿ
    return t;
}
constexpr std::array<unsigned char, 256> kWindows1252Folds = MakeWindows1252Folds();

// Writes `c` as `n` bytes of UTF-8 (its fold takes as many as the character).
void EncodeUtf8(char32_t c, std::size_t n, char* out) {
    static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = n - 1; i > 0; --i, c >>= 6)
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
    out[0] = static_cast<char>(kLead[n] | c);
}

} // namespace

bool FoldsLikeAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void FoldLetterCase(std::string_view text, TextEncoding encoding, std::string& out) {
    out.resize(text.size());
    if (encoding == TextEncoding::Windows1252) {
        std::transform(text.begin(), text.end(), out.begin(), [](char c) {
            return static_cast<char>(kWindows1252Folds[static_cast<unsigned char>(c)]);
        });
        return;
    }
    // a-z first, over every byte at once (the bytes of other characters are >= 0x80 and stay);
    // then each character beyond ASCII.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* folded = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i)
        folded[i] = static_cast<unsigned char>(in[i] + (unsigned(in[i] - 'A') < 26u ? 0x20 : 0));
    for (std::size_t i = 0; i < n;) {
        if (in[i] < 0x80) {
            ++i;
            continue;
        }
        const Utf8Character c = DecodeUtf8At(text, i);
        if (c.length == 0) {
            ++i;
            continue;
        }
        if (const char32_t to = FoldCodePoint(c.character); to != c.character)
            EncodeUtf8(to, c.length, &out[i]);
        i += c.length;
    }
}

std::string FoldLetterCase(std::string_view text, TextEncoding encoding) {
    std::string out;
    FoldLetterCase(text, encoding, out);
    return out;
}

} // namespace lfb
