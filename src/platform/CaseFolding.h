#pragma once
// Letter case folded away for searching texts: a text and a pattern both folded are equal
// where they hold the same letters in either case. In Windows-1252 the letters it has in both
// cases (a-z, à-þ, š, œ, ž, ÿ); in UTF-8 Unicode's simple case folding of every character whose
// folded form takes as many bytes (Ä/ä, Ω/ω, Ж/ж, Ա/ա), so a folded text is exactly as long
// as the text and a place in one is the same place in the other. ß, the dotted and dotless
// i of Turkish and the few characters whose fold is longer or shorter match only themselves.
// (Topic names fold only a-z: the notebook file's order rests on it.)
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace lfb {

// `text` with each letter folded, in `out` (as many bytes). Bytes that are not UTF-8 in a
// UTF-8 text stay as they are.
void FoldLetterCase(std::string_view text, TextEncoding encoding, std::string& out);
std::string FoldLetterCase(std::string_view text, TextEncoding encoding);

// True when folding cannot change `text` beyond a-z: it holds only ASCII.
bool FoldsLikeAscii(std::string_view text);

} // namespace lfb
