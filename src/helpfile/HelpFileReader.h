#pragma once
// Reading a Windows help file (3.1 format and the later variants of the same layout) into
// the model of HelpModel.h. A damaged or unsupported file yields false and a short reason;
// no input, however malformed, is read outside its bytes.
#include "helpfile/ByteReader.h"
#include "helpfile/HelpModel.h"

#include <string>

namespace lfb::help {

// Larger files are refused unread.
inline constexpr std::size_t kMaxHelpFileSize = std::size_t{64} << 20;

bool parseHelpFile(Bytes bytes, HelpFile& out, std::string& error);
bool readHelpFile(const std::string& path, HelpFile& out, std::string& error);
// Whether the file at `path` begins as a help file does, whatever its name.
bool isHelpFile(const std::string& path);

} // namespace lfb::help
