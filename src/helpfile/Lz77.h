#pragma once
// The LZ77 variant of help files (see WinHelpFormat.h), expanded.
#include "helpfile/ByteReader.h"
#include "helpfile/WinHelpFormat.h"

#include <cstddef>
#include <vector>

namespace lfb::help {

// Expands `packed` into at most `limit` bytes; stops at the limit or the end of the input.
// Throws FormatError on a reference before the start of the output.
std::vector<std::uint8_t> expandLz77(Bytes packed, std::size_t limit);

} // namespace lfb::help
