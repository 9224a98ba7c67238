#pragma once
// The file-writing part of one help generation, shared by the settings dialog and lfb: the
// topic file with its header and contents, the topics, then the project file. Each failure is
// reported; what was written until then stays on disk.
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "platform/TextEncoding.h"
#include "store/StringDict.h"

#include <functional>

namespace lfb {

namespace helpmsg {
constexpr int WritingContents = 31;
constexpr int CompilingProject = 32;
} // namespace helpmsg

// `createProgressWindow`, when given, runs once the topic file's header is written; false
// from it means no memory for the window (message 5). `encoding` is the notebook's.
bool WriteHelpSources(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                      HelpProgress& progress,
                      const std::function<bool()>& createProgressWindow = {},
                      TextEncoding encoding = TextEncoding::Windows1252);

} // namespace lfb
