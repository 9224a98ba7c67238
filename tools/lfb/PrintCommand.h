#pragma once
// lfb print: the command's table is always built; printing itself needs Qt's GUI module, so a
// build without the Qt parts runs a stand-in that says so.
#include "Commands.h"

namespace lfb::tool {

inline constexpr const char* kPrintPdfOption = "--pdf";
inline constexpr const char* kPrintPrinterOption = "--printer";
inline constexpr const char* kPrintTitleOption = "--title";

// PrintCommand.cpp, or PrintUnavailable.cpp in a build without the Qt parts.
int RunPrint(const CommandLine& line);

} // namespace lfb::tool
