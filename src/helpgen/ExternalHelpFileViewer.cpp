#include "helpgen/ExternalHelpFileViewer.h"

#include "helpgen/HelpFileCommand.h"
#include "platform/ProcessRunnerQt.h"
#include "shell/Messages.h"

namespace lfb {

bool ExternalHelpFileViewer::openFile(const std::string& helpFile) {
    const std::optional<ProcessRequest> command = HelpFileOpenCommand(helpFile);
    if (!command) {
        ShowError(kNoHelpViewer, helpFile);
        return false;
    }
    int error = 0;
    if (!StartDetachedProgram(*command, error)) {
        ShowError(kHelpViewerStartFailed, error, helpFile);
        return false;
    }
    return true;
}

} // namespace lfb
