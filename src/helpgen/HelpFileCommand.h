#pragma once
// How a help file made by the user is opened outside the program: with the program named in
// LEAFBOOKS_HELP_VIEWER (its own words, then the file), else with the desktop's opener
// (xdg-open), when the desktop utilities are installed.
#include "platform/ProcessRunner.h"

#include <optional>
#include <string>

namespace lfb {

inline constexpr const char* kHelpViewerVariable = "LEAFBOOKS_HELP_VIEWER";
inline constexpr const char* kDesktopOpener = "xdg-open";

// Nothing when no program can open it (or the variable's quoting is broken).
std::optional<ProcessRequest> HelpFileOpenCommand(const std::string& helpFile);

} // namespace lfb
