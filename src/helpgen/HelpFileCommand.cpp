#include "helpgen/HelpFileCommand.h"

#include "helpgen/CompilerAssociation.h"

#include <cstdlib>

namespace lfb {

std::optional<ProcessRequest> HelpFileOpenCommand(const std::string& helpFile) {
    std::vector<std::string> words;
    if (const char* viewer = std::getenv(kHelpViewerVariable); viewer && *viewer) {
        if (!SplitCommandLine(viewer, words) || words.empty())
            return std::nullopt;
    } else if (FindProgram(kDesktopOpener)) {
        words = {kDesktopOpener};
    } else {
        return std::nullopt;
    }
    ProcessRequest request;
    request.program = words.front();
    request.arguments.assign(words.begin() + 1, words.end());
    request.arguments.push_back(helpFile);
    return request;
}

} // namespace lfb
