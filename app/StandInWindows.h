#pragma once
// A stand-in for the help viewer until the program has its own: it only notes each request.
#include "platform/HelpViewer.h"

namespace lfb::app {

class StandInHelpViewer final : public HelpViewer {
public:
    bool showContents(const std::string& helpFile) override;
    bool showKeyword(const std::string& helpFile, const std::string& keyword) override;
    bool showHelpOnHelp(const std::string& helpFile) override;
    bool quit(const std::string& helpFile) override;
    bool openFile(const std::string& helpFile) override;
};

} // namespace lfb::app
