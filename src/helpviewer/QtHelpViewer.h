#pragma once
// The help viewer of the program: one help window at a time, a top-level window of its own.
// Relative help file names are looked for in the current folder, then in the program's
// folder. openFile() shows help files in the window and hands any other file (web help's
// first page) to the desktop's opener; when LEAFBOOKS_HELP_VIEWER names a program, it starts
// that program on every file instead.
#include "helpviewer/HelpWindow.h"
#include "platform/HelpViewer.h"

#include <QPointer>

#include <string>
#include <vector>

namespace lfb::helpview {

inline constexpr const char* kViewerVariable = "LEAFBOOKS_HELP_VIEWER";
// Opens a file in the program the desktop associates with its type (a browser for pages).
inline constexpr const char* kDesktopOpener = "xdg-open";
// The file that "How to Use Help" opens when it is installed beside the help file.
inline constexpr const char* kHelpOnHelpFile = "WINHELP.HLP";

class QtHelpViewer final : public HelpViewer {
public:
    QtHelpViewer();
    ~QtHelpViewer() override;

    bool showContents(const std::string& helpFile) override;
    bool showKeyword(const std::string& helpFile, const std::string& keyword) override;
    bool showHelpOnHelp(const std::string& helpFile) override;
    bool quit(const std::string& helpFile) override;
    bool openFile(const std::string& helpFile) override;

    // The open help window, or nullptr.
    HelpWindow* window() const { return window_; }
    // Where relative names are looked for (default: the current folder, the program's).
    void setSearchFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }

private:
    std::string locate(const std::string& helpFile) const;
    HelpWindow* openAt(const std::string& helpFile);
    HelpWindow& ensureWindow();
    void present();

    QPointer<HelpWindow> window_;
    std::vector<std::string> folders_;
};

} // namespace lfb::helpview
