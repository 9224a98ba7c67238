#pragma once
// Where stored text may be cut so that what the reader sees as one character stays whole:
// a letter with its combining marks, a syllable of an Indic script, an emoji sequence (skin
// tone, joiners, a flag's pair). Qt's rules of the Unicode grapheme clusters decide.
#include "platform/TextEncoding.h"

#include <cstddef>
#include <string_view>

namespace lfb {

// The greatest cut <= maxBytes of `text` between grapheme clusters; 0 when the first cluster
// is longer. Only the characters near the cut are looked at, so a run of flags longer than
// a few dozen may be judged as starting in the window.
std::size_t GraphemeBoundary(std::string_view text, std::size_t maxBytes, TextEncoding encoding);

} // namespace lfb
