/*
 * Builds the markup that names a topic and finds the name in the markup around a caret.
 * MarkupNameAtCaret makes one pass from the start of the caret's line, asking MarkupOpeningAt
 * where an opening begins.
 */
#include "markup/Markup.h"

#include <algorithm>

namespace lfb {
namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `opening` at `at`, its keyword in any letter case ("[~" and the blank are not letters).
bool OpeningMatches(std::string_view text, std::size_t at, std::string_view opening) {
    // The unsigned subtraction needs at <= text.size(), which MarkupOpeningAt checks before it
    // calls.
    if (text.size() - at < opening.size())
        return false;
    for (std::size_t i = 0; i < opening.size(); ++i)
        if (UpperAscii(text[at + i]) != opening[i])
            return false;
    return true;
}

} // namespace

std::string MarkupFor(MarkupKind kind, std::string_view topic) {
    std::string out(kind == MarkupKind::Jump ? kJumpOpening : kReferenceOpening);
    out.append(topic);
    out.push_back(kMarkupClose);
    return out;
}

std::size_t MarkupOpeningAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '[')
        return 0;
    if (OpeningMatches(text, at, kJumpOpening))
        return kJumpOpening.size();
    if (OpeningMatches(text, at, kReferenceOpening))
        return kReferenceOpening.size();
    return 0;
}

std::optional<std::string> MarkupNameAtCaret(std::string_view text, std::size_t caret) {
    if (text.empty())
        return std::nullopt;
    caret = std::min(caret, text.size());
    // The search runs back from caret - 1, so a line feed right at the caret does not start the
    // caret's line.
    std::size_t lineStart = 0;
    if (caret > 0)
        if (const std::size_t lf = text.rfind('\n', caret - 1); lf != std::string_view::npos)
            lineStart = lf + 1;

    bool started = false;
    std::size_t nameStart = 0;
    std::string name;
    // In "[~REF Ab]" the opening at 0 sets nameStart to 6, and the "]" at 8 returns "Ab" for
    // carets 1 to 8. Caret 0 meets no opening; for caret 9 the "]" lies before the caret and drops
    // the name.
    for (std::size_t i = lineStart; i < text.size() && text[i] != '\r'; ++i) {
        if (i < caret) {
            if (const std::size_t opening = MarkupOpeningAt(text, i)) {
                // A further opening before the caret starts the name afresh, so the nearest one
                // counts.
                started = true;
                nameStart = i + opening;
                name.clear();
                continue;
            }
        }
        if (text[i] == kMarkupClose) {
            if (i >= caret && started && name.size() < kMarkupNameLimit)
                return name;
            started = false;
            name.clear();
            continue;
        }
        if (started && i >= nameStart) {
            name.push_back(text[i]);
            // The longest name returned has 255 characters; the 256th ends the scan.
            if (name.size() >= kMarkupNameLimit)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace lfb
