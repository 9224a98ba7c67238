#pragma once
// Rules of the program's edit control that do not depend on a widget: how much text it holds,
// where its lines end, and what Enter repeats when auto indent is on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// The most bytes a text file window reads, and the most its edit control holds.
inline constexpr std::size_t kMaxEditBytes = 32766;
// Line ends in the control's text, as it is read and written.
inline constexpr std::string_view kLineEnd = "\r\n";
// Auto indent reads at most this many characters of the current line.
inline constexpr std::size_t kIndentLineLimit = 254;

// The lines of a file's bytes as the control shows them. A line ends at CR LF, at the
// CR CR LF of a soft line break, at a lone LF or at a lone CR; the text ends at a NUL byte.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// What auto indent inserts after the line break that Enter makes on `line` (the line's text
// without its line end): the blanks and tabs it begins with, exactly. Nothing for an empty
// line, a line longer than kIndentLineLimit, or a line holding only blanks and tabs.
std::string IndentToRepeat(std::string_view line);

} // namespace lfb
