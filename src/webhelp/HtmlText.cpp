#include "webhelp/HtmlText.h"

#include "platform/Cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace lfb::webhelp {
namespace {

constexpr unsigned kOneByteEnd = 0x80;
constexpr std::uint64_t kTopBits = 0x8080808080808080u;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr char16_t kControlPictures = 0x2400; // U+2400 + c pictures the control character c
constexpr char16_t kDeletePicture = 0x2421;
// U+0080 to U+009F in UTF-8: C2 80 to C2 9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1End = 0xA0;
constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The bytes AppendEscaped looks at twice; every other byte goes to the page as it is.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned c = 0; c < kFirstPrintable; ++c)
        special[c] = c != '\t' && c != '\n';
    for (const char c : {'&', '<', '>', '"', '\''})
        special[static_cast<unsigned char>(c)] = true;
    special[kDelete] = special[kC1Lead] = true;
    return special;
}();

} // namespace

void AppendUtf8(std::string& out, std::string_view text, TopicEncoding encoding) {
    if (encoding == TopicEncoding::Utf8) {
        out += text;
        return;
    }
    // Runs of ASCII go over as they are; only the bytes above it are converted one by one.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Eight bytes at a time while none has its top bit set, which is most of a text.
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (word & kTopBits)
                break;
            i += 8;
        }
        if (i == text.size())
            break;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < kOneByteEnd)
            continue;
        out.append(text, from, i - from);
        lfb::AppendUtf8(out, AnsiToUnicode(byte));
        from = i + 1;
    }
    out.append(text, from, std::string_view::npos);
}

std::string ToUtf8(std::string_view text, TopicEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text, encoding);
    return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t plain = 0; // text before this is in `out`
    auto replace = [&](std::size_t at, std::size_t length, std::string_view with) {
        out.append(text, plain, at - plain);
        out += with;
        plain = at + length;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!kSpecial[byte])
            continue;
        switch (byte) {
        case '&':
            replace(i, 1, "&amp;");
            break;
        case '<':
            replace(i, 1, "&lt;");
            break;
        case '>':
            replace(i, 1, "&gt;");
            break;
        case '"':
            replace(i, 1, "&quot;");
            break;
        case '\'':
            replace(i, 1, "&#39;");
            break;
        case kC1Lead:
            if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < kC1End) {
                replace(i, 2, kReplacement); // U+0080 to U+009F, controls as well
                ++i;
            }
            break;
        default: {
            // Control characters have no place in a page: their pictures show them instead.
            std::string picture;
            lfb::AppendUtf8(picture, byte == kDelete
                                         ? kDeletePicture
                                         : static_cast<char16_t>(kControlPictures + byte));
            replace(i, 1, picture);
        }
        }
    }
    out.append(text, plain, std::string_view::npos);
}

} // namespace lfb::webhelp
