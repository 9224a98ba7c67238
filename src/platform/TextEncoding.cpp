#include "platform/TextEncoding.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstdio>

namespace lfb {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a lead byte announces; 1 for anything else.
std::size_t SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

std::size_t CharacterBoundary(std::string_view text, std::size_t maxBytes,
                              TextEncoding encoding) {
    const std::size_t cut = std::min(text.size(), maxBytes);
    if (encoding == TextEncoding::Windows1252 || cut == text.size())
        return cut;
    // Back over at most three continuation bytes to the lead byte of the character the cut
    // falls in; the cut stays where it is when that character ends exactly there.
    std::size_t lead = cut;
    while (lead > 0 && cut - lead < 3 && IsContinuation(text[lead]))
        --lead;
    if (lead == cut || IsContinuation(text[lead]))
        return cut; // not inside a character, or stray continuation bytes
    // The character the lead byte begins, as far as the text goes (a caller may hand over
    // only the first bytes past the cut); a lead byte followed by too few continuation bytes
    // begins no character and is cut after, like any other byte.
    const std::size_t end = std::min(lead + SequenceLength(text[lead]), text.size());
    const bool oneCharacter =
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(lead) + 1,
                    text.begin() + static_cast<std::ptrdiff_t>(end), IsContinuation);
    return oneCharacter && end > cut ? lead : cut;
}

TextConversion ConvertText(std::string_view text, TextEncoding from, TextEncoding to) {
    TextConversion result;
    if (from == to) {
        result.text.assign(text);
    } else if (from == TextEncoding::Windows1252) {
        result.text = AnsiToUtf8(text);
    } else {
        Utf8ToAnsiResult ansi = Utf8ToAnsi(text);
        switch (ansi.status) {
        case Utf8ToAnsiResult::Status::Ok:
            result.text = std::move(ansi.ansi);
            break;
        case Utf8ToAnsiResult::Status::NotInWindows1252:
            result.status = TextConversion::Status::NotInWindows1252;
            break;
        case Utf8ToAnsiResult::Status::NotUtf8:
            result.status = TextConversion::Status::NotUtf8;
            break;
        }
        result.character = ansi.character;
        result.offset = ansi.offset;
    }
    return result;
}

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// `text` with every valid UTF-8 character kept and each other byte as `other` gives it.
template <class Other>
std::string KeepUtf8(std::string_view text, Other other) {
    const std::size_t valid = Utf8ValidLength(text);
    if (valid == text.size())
        return std::string(text);
    std::string out(text.substr(0, valid));
    out.reserve(text.size() + 8);
    for (std::size_t at = valid; at < text.size();) {
        const Utf8Character c = DecodeUtf8At(text, at);
        if (c.length == 0) {
            other(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            out.append(text.substr(at, c.length));
            at += c.length;
        }
    }
    return out;
}

} // namespace

std::string PathMessageText(std::string_view path) {
    return MessageText(path, TextEncoding::Utf8);
}

std::string MessageText(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252)
        return AnsiToUtf8(text);
    return KeepUtf8(text, [](std::string& out, unsigned char) { out += kReplacementCharacter; });
}

std::string ShownMessageUtf8(std::string_view message) {
    return KeepUtf8(message, [](std::string& out, unsigned char byte) {
        AppendUtf8(out, AnsiToUnicode(byte));
    });
}

std::size_t Utf8CharactersLength(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (; at < text.size() && characters > 0; --characters) {
        const std::size_t length = DecodeUtf8At(text, at).length;
        at += length == 0 ? 1 : length;
    }
    return at;
}

} // namespace lfb
