#include "links/TextSearch.h"

#include "store/JString.h"

#include <algorithm>
#include <cstring>

namespace lfb {
namespace {

// Capitals of a-z only, without a branch per byte.
void FoldInto(std::string_view text, std::string& out) {
    out.resize(text.size());
    const auto* __restrict in = reinterpret_cast<const unsigned char*>(text.data());
    auto* __restrict to = reinterpret_cast<unsigned char*>(out.data());
    for (std::size_t i = 0, n = text.size(); i < n; ++i) {
        const unsigned char c = in[i];
        to[i] = static_cast<unsigned char>(c - ((static_cast<unsigned char>(c - 'a') < 26) << 5));
    }
}

std::string Folded(std::string text) {
    for (char& c : text)
        c = FoldCase(c);
    return text;
}

std::size_t Search(std::string_view haystack, std::size_t from, std::string_view needle) {
    if (from > haystack.size())
        return std::string_view::npos;
    const void* hit =
        ::memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data())
               : std::string_view::npos;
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
    if (caseSensitive_)
        return Search(text, from, pattern_);
    FoldInto(text, folded_);
    return Search(folded_, from, pattern_);
}

std::vector<LineMatch> TextFinder::MatchingLines(std::string_view text) const {
    std::vector<LineMatch> lines;
    if (pattern_.empty())
        return lines;
    std::string_view haystack = text;
    if (!caseSensitive_) {
        FoldInto(text, folded_);
        haystack = folded_;
    }
    std::size_t line = 0, counted = 0;
    for (std::size_t at = Search(haystack, 0, pattern_); at != std::string_view::npos;) {
        const std::size_t lf = text.rfind('\n', at);
        const std::size_t begin = lf == std::string_view::npos ? 0 : lf + 1;
        const std::size_t endLf = text.find('\n', at);
        std::size_t end = endLf == std::string_view::npos ? text.size() : endLf;
        // CR LF, or the CR CR LF of a soft line break.
        while (end > begin && text[end - 1] == '\r')
            --end;
        line += static_cast<std::size_t>(
            std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                       text.begin() + static_cast<std::ptrdiff_t>(begin), '\n'));
        counted = begin;
        lines.push_back({line, at - begin, text.substr(begin, end - begin)});
        if (endLf == std::string_view::npos)
            break;
        at = Search(haystack, endLf + 1, pattern_);
    }
    return lines;
}

TopicSearch::TopicSearch(TopicTexts& texts, std::string pattern, bool caseSensitive)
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
