/*
 * Finds a pattern in topic texts, one match for each line, and runs that search over a notebook in
 * steps. The TextFinder constructor settles how letter case is handled: bytes compared as they
 * are, a-z matched in either case during the search, or pattern and text both folded beforehand.
 * TopicSearch takes the names once; each Step then reads the next topics and passes their texts to
 * MatchingLines.
 */
#include "links/TextSearch.h"

#include "links/CountByte.h"
#include "links/FindBytes.h"
#include "platform/CaseFolding.h"
#include "store/JString.h"

#include <cstring>

namespace lfb {
namespace {

std::string Folded(std::string text) {
    for (char& c : text)
        c = FoldCase(c);
    return text;
}

} // namespace

TextFinder::TextFinder(std::string pattern, bool caseSensitive, TextEncoding encoding)
    : caseSensitive_(caseSensitive),
      foldAll_(!caseSensitive && !FoldsLikeAscii(pattern)),
      encoding_(encoding) {
    // foldAll_ was settled from `pattern` in the initializer list, which has to happen before the
    // pattern is moved from here.
    pattern_ = caseSensitive ? std::move(pattern)
               : foldAll_    ? FoldLetterCase(pattern, encoding)
                             : Folded(std::move(pattern));
    // A match lies within one line.
    if (pattern_.find_first_of("\r\n") != std::string::npos)
        pattern_.clear();
}

std::size_t TextFinder::findIn(std::string_view searched, std::size_t from) const {
    // A folded text is searched as it is; otherwise a-z match in either case.
    return FindBytes(searched, from, pattern_, !caseSensitive_ && !foldAll_);
}

std::size_t TextFinder::FindFrom(std::string_view text, std::size_t from) const {
    if (pattern_.empty())
        return std::string_view::npos;
    if (!foldAll_)
        return findIn(text, from);
    // Folding keeps every byte in its place, so a place in the folded text is one in the text.
    const std::string folded = FoldLetterCase(text, encoding_);
    return findIn(folded, from);
}

std::vector<LineMatch> TextFinder::MatchingLines(std::string_view text) const {
    std::vector<LineMatch> lines;
    if (pattern_.empty())
        return lines;
    std::string folded;
    if (foldAll_)
        FoldLetterCase(text, encoding_, folded);
    const std::string_view searched = foldAll_ ? std::string_view(folded) : text;
    std::size_t line = 0, counted = 0;
    for (std::size_t at = findIn(searched, 0); at != std::string_view::npos;) {
        const void* lf = ::memrchr(text.data(), '\n', at);
        const std::size_t begin =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : 0;
        const std::size_t endLf = text.find('\n', at);
        std::size_t end = endLf == std::string_view::npos ? text.size() : endLf;
        // CR LF, or the CR CR LF of a soft line break.
        while (end > begin && text[end - 1] == '\r')
            --end;
        // Only the stretch since the last matching line is counted, so no line end is counted
        // twice.
        line += CountByte(text.substr(counted, begin - counted), '\n');
        counted = begin;
        lines.push_back({line, at - begin, text.substr(begin, end - begin)});
        if (endLf == std::string_view::npos)
            break;
        at = findIn(searched, endLf + 1);
    }
    return lines;
}

TopicSearch::TopicSearch(TopicTextSource& texts, std::string pattern, bool caseSensitive,
                         TextEncoding encoding)
    : texts_(texts), finder_(std::move(pattern), caseSensitive, encoding),
      names_(texts.Names()) {}

bool TopicSearch::Step(std::size_t topics, std::vector<TopicMatch>& found) {
    for (; topics > 0 && !Done(); --topics) {
        // next_ moves on before the read, so a topic that cannot be read counts as searched, uses
        // up one of `topics` and is not tried again.
        const std::string& name = names_[next_++];
        if (!texts_.Read(name, text_))
            continue;
        // The matches view text_, which the next read overwrites, so each line is copied into
        // `found`.
        for (const LineMatch& m : finder_.MatchingLines(text_))
            found.push_back({name, m.line, m.column, std::string(m.text)});
    }
    return !Done();
}

} // namespace lfb
