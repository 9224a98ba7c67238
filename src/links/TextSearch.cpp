#include "links/TextSearch.h"

#include "links/CountByte.h"
#include "links/FindBytes.h"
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

TextFinder::TextFinder(std::string pattern, bool caseSensitive)
    : pattern_(caseSensitive ? std::move(pattern) : Folded(std::move(pattern))),
      caseSensitive_(caseSensitive) {
    // A match lies within one line.
    if (pattern_.find_first_of("\r\n") != std::string::npos)
        pattern_.clear();
}

std::size_t TextFinder::FindFrom(std::string_view text, std::size_t from) const {
    if (pattern_.empty())
        return std::string_view::npos;
    return FindBytes(text, from, pattern_, !caseSensitive_);
}

std::vector<LineMatch> TextFinder::MatchingLines(std::string_view text) const {
    std::vector<LineMatch> lines;
    if (pattern_.empty())
        return lines;
    std::size_t line = 0, counted = 0;
    for (std::size_t at = FindFrom(text, 0); at != std::string_view::npos;) {
        const void* lf = ::memrchr(text.data(), '\n', at);
        const std::size_t begin =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : 0;
        const std::size_t endLf = text.find('\n', at);
        std::size_t end = endLf == std::string_view::npos ? text.size() : endLf;
        // CR LF, or the CR CR LF of a soft line break.
        while (end > begin && text[end - 1] == '\r')
            --end;
        line += CountByte(text.substr(counted, begin - counted), '\n');
        counted = begin;
        lines.push_back({line, at - begin, text.substr(begin, end - begin)});
        if (endLf == std::string_view::npos)
            break;
        at = FindFrom(text, endLf + 1);
    }
    return lines;
}

TopicSearch::TopicSearch(TopicTextSource& texts, std::string pattern, bool caseSensitive)
    : texts_(texts), finder_(std::move(pattern), caseSensitive), names_(texts.Names()) {}

bool TopicSearch::Step(std::size_t topics, std::vector<TopicMatch>& found) {
    for (; topics > 0 && !Done(); --topics) {
        const std::string& name = names_[next_++];
        if (!texts_.Read(name, text_))
            continue;
        for (const LineMatch& m : finder_.MatchingLines(text_))
            found.push_back({name, m.line, m.column, std::string(m.text)});
    }
    return !Done();
}

} // namespace lfb
