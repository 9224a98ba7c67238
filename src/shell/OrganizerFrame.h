#pragma once
// The program's frame window: the first-paint start-up (About box, then the notebook named on
// the command line), the notebook commands New and Open, Help, About, Exit and the close
// query. Organizers, the About box and text viewers are made through the factories the frame
// is given, so that it does not depend on the windows above it.
#include "platform/Ui.h"
#include "resources/Menus.h"
#include "shell/FrameWindows.h"
#include "shell/MdiFrame.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lfb {

inline constexpr const char* kUntitled = "Untitled";
inline constexpr std::string_view kFrameMenuName = kFrameMenu;
inline constexpr const char* kNotebookFilter = "LeafBooks Files (*.LFB)";
inline constexpr const char* kNotebookPattern = "*.LFB";
inline constexpr const char* kNotebookExtension = ".LFB";
// Open dialog flags: file must exist, read-only box hidden, no read-only file, hook enabled.
inline constexpr unsigned kOpenNotebookFlags = fileflag::FileMustExist | fileflag::HideReadOnly |
                                               fileflag::NoReadOnlyReturn | fileflag::EnableHook;
static_assert(kOpenNotebookFlags == 0x9024);

class TOrganizerFrame : public RVMDIFrame {
    Q_OBJECT
public:
    // `commandLine`: the notebook to open after the start-up box, or empty.
    TOrganizerFrame(const std::string& caption, FrameWindows windows = {},
                    std::string commandLine = {});
    ~TOrganizerFrame() override;

    // The notebook dialogs' name check (FileRequest::accept): true when the name ends in
    // ".LFB", compared without regard to letter case; any other name keeps the dialog open.
    static bool AcceptNotebookName(const std::string& path);

    // New Leafbook (201): an "Untitled" Organizer with its own work directory.
    bool NewNotebook();
    // Open Leafbook (202): the Open dialog, then the notebook (or its Organizer to the front).
    bool OpenNotebook();
    // Opens `path` without dialog, extension check or already-open check (the command line).
    bool OpenNotebookFile(const std::string& path);

    // A notebook that a later start of the program handed over: opened as the command line's
    // is, once the start-up box, any modal dialog and any long operation have gone; when it is
    // open already, its Organizer comes to the front instead of a second one.
    void OpenHandedOver(const std::string& path);

    bool StartupDone() const { return startupDone_; }
    // The start-up sequence; runs once, queued by the first paint.
    void RunStartup();
    // The program is ending (a signal): a start-up question showing now closes unanswered,
    // which keeps its work area, and the start-up asks nothing more and opens nothing.
    void EndStartup() { ending_ = true; }

protected:
    bool HandleFrameCommand(CommandId id) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openOrganizer(const std::string& name, const std::string& workDir);
    // Asks about each work area a program that ended without closing it left behind.
    void OfferRecovery();
    void showAbout();
    bool openOrActivate(const std::string& path);
    void openHandedOver();

    FrameWindows windows_;
    std::string commandLine_;
    bool startupDone_ = false; // set by the first paint
    bool startupRan_ = false;
    bool startupFinished_ = false;
    bool ending_ = false;
    std::vector<std::string> handedOver_; // arrived while the frame could not open them
    bool handOverRetryPending_ = false;
};

} // namespace lfb
