#pragma once
// A help viewer for help files the user made (Test Help, and the question after a
// compilation): they open in an outside program (HelpFileOpenCommand), which runs on its own.
// Every other request, the program's own help, goes to the viewer it wraps.
#include "platform/HelpViewer.h"

namespace lfb {

inline constexpr const char* kNoHelpViewer =
    "No program can open the help file '%s'. Name one in LEAFBOOKS_HELP_VIEWER, or install the "
    "desktop utilities (xdg-open).";
inline constexpr const char* kHelpViewerStartFailed =
    "Error %d occurred when starting the program for the help file '%s'.";

class ExternalHelpFileViewer final : public HelpViewer {
public:
    explicit ExternalHelpFileViewer(HelpViewer& inner) : inner_(inner) {}

    bool showContents(const std::string& f) override { return inner_.showContents(f); }
    bool showKeyword(const std::string& f, const std::string& k) override {
        return inner_.showKeyword(f, k);
    }
    bool showHelpOnHelp(const std::string& f) override { return inner_.showHelpOnHelp(f); }
    bool quit(const std::string& f) override { return inner_.quit(f); }
    // Starts the outside program and returns at once; reports when there is none or it
    // cannot start.
    bool openFile(const std::string& helpFile) override;

private:
    HelpViewer& inner_;
};

} // namespace lfb
