#pragma once
// The viewer's own short help on using help, shown for "How to Use Help" when no help file
// on help is installed.
#include "helpfile/HelpModel.h"

namespace lfb::helpview {

// The name under which the built-in help is kept apart from files on disk.
inline constexpr const char* kBuiltInHelpName = ":help-on-help";

const help::HelpFile& builtInHelpOnHelp();

} // namespace lfb::helpview
