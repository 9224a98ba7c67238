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

std::string PathMessageText(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t at = 0; at < path.size();) {
        const Utf8Character decoded = DecodeUtf8At(path, at);
        if (decoded.length == 0) {
            out += path[at++];
            continue;
        }
        const int ansi = decoded.character <= 0xFFFF
                             ? UnicodeToAnsi(static_cast<char16_t>(decoded.character))
                             : -1;
        if (ansi >= 0)
            out += static_cast<char>(ansi);
        else
            out += '<' + CodePointName(decoded.character) + '>';
        at += decoded.length;
    }
    return out;
}

} // namespace lfb
