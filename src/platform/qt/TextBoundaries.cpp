#include "platform/qt/TextBoundaries.h"

#include "platform/qt/AnsiText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace lfb {
namespace {

// The bytes on each side of a cut that decide it: longer than any emoji sequence in use.
constexpr std::size_t kContextBytes = 128;

} // namespace

std::size_t GraphemeBoundary(std::string_view text, std::size_t maxBytes, TextEncoding encoding) {
    const std::size_t cut = CharacterBoundary(text, maxBytes, encoding);
    if (cut == 0 || cut == text.size())
        return cut;
    const std::size_t from = CharacterBoundary(text, cut > kContextBytes ? cut - kContextBytes : 0,
                                               encoding);
    const std::size_t to = CharacterBoundary(text, cut + kContextBytes, encoding);
    const QString before = StoredTextToQString(text.substr(from, cut - from), encoding);
    const QString window = before + StoredTextToQString(text.substr(cut, to - cut), encoding);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(before.size());
    if (finder.isAtBoundary())
        return cut;
    const qsizetype back = finder.toPreviousBoundary();
    if (back <= 0)
        return from;
    // Bytes that are not text in the encoding (shown as U+FFFD) cannot be counted back: the
    // cut between characters stays.
    const std::optional<std::string> kept = QStringToStoredText(before.left(back), encoding);
    if (!kept || text.substr(from, kept->size()) != *kept)
        return cut;
    return from + kept->size();
}

} // namespace lfb
