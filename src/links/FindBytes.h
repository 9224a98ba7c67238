#pragma once
// Finding a pattern in a text, sixteen places at a time: a place is looked at closely only when
// the pattern's first and last bytes both match there, which in a text rarely happens, so the
// search runs at about the speed of memchr. With `foldLetters`, a-z match A-Z (the pattern
// given in capitals) and every other byte only itself, as topic names compare.
#include <cstddef>
#include <string_view>

namespace lfb {

// The first place at or after `from` where `pattern` (not empty) starts, or npos.
std::size_t FindBytes(std::string_view text, std::size_t from, std::string_view pattern,
                      bool foldLetters);

} // namespace lfb
