/*
 * Cuts a file's bytes into lines and picks out the indent to repeat; SplitLines returns views, so
 * the bytes must outlive them.
 */
#include "markup/TextRules.h"

namespace lfb {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(bytes.substr(start, i - start));
        // The longest line end is tried first; otherwise "a\r\r\nb" would show an extra empty line
        // between a and b.
        if (bytes.compare(i, 3, "\r\r\n") == 0)
            i += 3;
        else if (bytes.compare(i, 2, "\r\n") == 0)
            i += 2;
        else
            ++i;
        start = i;
    }
    // What follows the last line end is a line too: "a\n" gives "a" and "", and empty input gives
    // one empty line.
    lines.push_back(bytes.substr(start));
    return lines;
}

std::string IndentToRepeat(std::string_view line) {
    if (line.empty() || line.size() > kIndentLineLimit)
        return {};
    const std::size_t end = line.find_first_not_of(" \t");
    if (end == std::string_view::npos)
        return {};
    return std::string(line.substr(0, end));
}

} // namespace lfb
