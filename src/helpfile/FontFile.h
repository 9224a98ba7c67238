#pragma once
// |FONT: face names and the font descriptors that topic text refers to by number.
#include "helpfile/ByteReader.h"
#include "helpfile/HelpModel.h"

#include <vector>

namespace lfb::help {

// The descriptors of a |FONT file. Only the layout of 3.1 files is read; the larger
// descriptors of multimedia titles yield an empty list (the viewer then uses its default).
std::vector<Font> readFonts(Bytes fontFile);

} // namespace lfb::help
