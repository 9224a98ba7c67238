#pragma once
// The HTML Help project of a notebook, ready for its compiler: X.HHP naming the contents
// X.HHC, the index X.HHK and the pages of the folder X-chm (the pages of web help). Shared by
// the settings dialog and lfb.
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "store/StringDict.h"
#include "webhelp/HtmlText.h"

namespace lfb::htmlhelp {

// The kinds of file named in the messages of a failed write.
inline constexpr const char* kProjectKind = "HHP";
inline constexpr const char* kContentsKind = "HHC";
inline constexpr const char* kIndexKind = "HHK";

// Reports its own failures (messages 26, 28, 29 and 44, as the other outputs do). The pages'
// folder is replaced as a whole; each of the three files through a temporary file.
bool WriteHtmlHelpSources(TStringDict& topics, const HelpPaths& paths,
                          const HelpSettings& settings, HelpProgress& progress,
                          webhelp::TopicEncoding encoding = webhelp::TopicEncoding::Windows1252);

} // namespace lfb::htmlhelp
