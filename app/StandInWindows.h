#pragma once
// Stand-ins for windows whose own code is not part of the program yet: a help viewer that
// only notes the request, and an About box that closes at once with OK.
#include "platform/HelpViewer.h"
#include "shell/OrganizerFrame.h"

#include <memory>

class QDialog;
class QWidget;

namespace lfb::app {

class StandInHelpViewer final : public HelpViewer {
public:
    bool showContents(const std::string& helpFile) override;
    bool showKeyword(const std::string& helpFile, const std::string& keyword) override;
    bool showHelpOnHelp(const std::string& helpFile) override;
    bool quit(const std::string& helpFile) override;
    bool openFile(const std::string& helpFile) override;
};

std::unique_ptr<QDialog> MakeStandInAboutBox(QWidget* parent, AboutMode mode);

} // namespace lfb::app
