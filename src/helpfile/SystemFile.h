#pragma once
// |SYSTEM: the format version, how |TOPIC is packed, and the project's settings (title,
// copyright, contents topic, configuration macros, windows).
#include "helpfile/ByteReader.h"
#include "helpfile/HelpModel.h"
#include "helpfile/WinHelpFormat.h"

#include <cstddef>

namespace lfb::help {


struct TopicLayout {
    bool lz77 = false;         // topic blocks are LZ77-packed
    std::size_t blockSize = 0; // bytes per topic block in the file
};

// Fills the settings of `out` and returns how |TOPIC is laid out.
TopicLayout readSystem(Bytes system, HelpFile& out);

} // namespace lfb::help
