#pragma once
// Topic names where a name must stay on one line, and the names a merged file cannot carry.
// Names come from notebook files, which may hold any byte, so a name can hold a line end
// (notebooks made before such names were refused, or by other programs).
#include <string>
#include <string_view>

namespace lfb {

// `name` on one line: a name without control characters as it is; otherwise each control
// character as a C escape (\n, \r, \t, \xHH) and each backslash doubled.
std::string OneLineName(std::string_view name);

// True when `name` cannot go through a merged text file and come back: a line end would split
// it, a NUL would end it and a Ctrl-Z would end the whole file when it is imported.
bool NameBreaksMergedFile(std::string_view name);

} // namespace lfb
