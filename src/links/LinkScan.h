#pragma once
// The jumps and references of a topic text, found exactly as the editor's double click finds
// them: an opening ("[~JUMP " or "[~REF ", keyword in any letter case) whose name runs to the
// first "]" on the same line and is shorter than kMarkupNameLimit. An opening inside such a
// name starts a markup of its own, as a double click on that inner name follows it; markup
// split across lines, or broken in its "[~", keyword or blank, is no markup at all.
#include "markup/Markup.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace lfb {

struct TopicLink {
    MarkupKind kind;
    std::size_t begin;     // the "[" of the opening
    std::size_t nameBegin; // the name's first byte (the byte after the opening's blank)
    std::size_t nameEnd;   // the closing "]"
    std::size_t line;      // lines counted from 0 (a line ends at LF)
    std::size_t column;    // of `begin`, in bytes from the start of its line

    std::size_t End() const { return nameEnd + 1; }
    std::size_t NameColumn() const { return column + (nameBegin - begin); }
    std::string_view Name(std::string_view text) const {
        return text.substr(nameBegin, nameEnd - nameBegin);
    }
    std::string_view Markup(std::string_view text) const {
        return text.substr(begin, End() - begin);
    }
};

// Calls `found(const TopicLink&)` for every markup of `text`, in the order of their openings.
// Lines end at LF; a CR ends a name too, so texts with CR LF line ends scan alike.
template <class Found> void ForEachLink(std::string_view text, Found&& found);

std::vector<TopicLink> FindLinks(std::string_view text);

namespace detail {
// How the name starting at `nameBegin` ends: at its "]" (`at`), at a line end or the end of
// the text, or by running kMarkupNameLimit bytes without either.
struct NameEnd {
    enum { Close, LineEnd, RunOn } how;
    std::size_t at;
};
NameEnd MarkupNameEnd(std::string_view text, std::size_t nameBegin);
// A name that runs kMarkupNameLimit bytes without "]" ends the double click's scan of its
// line: no markup after that point on the line is followed. `Blocks` tells whether the
// opening at `at` lies in such a stretch, and `RunOn` records a name that ran on.
struct LineBlock {
    std::size_t stop = std::string_view::npos;
    bool Blocks(std::string_view text, std::size_t at);
    void RunOn(std::size_t nameBegin) { stop = nameBegin + kMarkupNameLimit; }
};
// Counts lines on the way from one found opening to the next.
struct LineCounter {
    std::size_t counted = 0, line = 0, lineBegin = 0;
    void advanceTo(std::string_view text, std::size_t at);
};
} // namespace detail

template <class Found> void ForEachLink(std::string_view text, Found&& found) {
    detail::LineCounter lines;
    detail::LineBlock block;
    for (std::size_t at = text.find('['); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        const std::size_t opening = MarkupOpeningAt(text, at);
        if (!opening || block.Blocks(text, at))
            continue;
        const detail::NameEnd end = detail::MarkupNameEnd(text, at + opening);
        if (end.how == detail::NameEnd::RunOn)
            block.RunOn(at + opening);
        if (end.how != detail::NameEnd::Close)
            continue;
        lines.advanceTo(text, at);
        const MarkupKind kind =
            opening == kJumpOpening.size() ? MarkupKind::Jump : MarkupKind::Reference;
        found(TopicLink{kind, at, at + opening, end.at, lines.line, at - lines.lineBegin});
    }
}

} // namespace lfb
