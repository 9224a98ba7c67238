#pragma once
// The seam to the help viewer: the program's own help file and generated ones are opened
// through the installed HelpViewer. Each request returns false when the viewer refused it.
#include <string>

namespace lfb {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual bool showContents(const std::string& helpFile) = 0;
    virtual bool showKeyword(const std::string& helpFile, const std::string& keyword) = 0;
    virtual bool showHelpOnHelp(const std::string& helpFile) = 0;
    virtual bool quit(const std::string& helpFile) = 0;
    // Opens help made by the user (Test Help, after a compilation): a help file, or the
    // first page of web help.
    virtual bool openFile(const std::string& helpFile) = 0;
};

// The installed viewer; until one is installed, a viewer that accepts every request and
// shows nothing.
HelpViewer& helpViewer();
HelpViewer* installHelpViewer(HelpViewer* viewer);

// The program's own help file.
inline constexpr const char* kProgramHelpFile = "LEAFBOOK.HLP";

} // namespace lfb
