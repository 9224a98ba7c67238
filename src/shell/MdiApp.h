#pragma once
// The application object: the shared work buffer, the single-instance rule, the frame with
// its placement, the message loop and the internal-error box.
#include "shell/FrameWindows.h"

#include <memory>
#include <string>

class QApplication;

namespace lfb {

class SingleInstance;
class ExitSignals;
class TOrganizerFrame;

// Where the frame goes on a screen of the given height: above 480 pixels a 640 x 480 window
// at the top left, otherwise maximized.
struct FramePlacement {
    bool maximized = false;
    int x = 0, y = 0, width = 0, height = 0;
};
FramePlacement ChooseFramePlacement(int screenHeight);

inline constexpr const char* kAppName = "MDIApp";
inline constexpr int kExitStartupFailed = 1; // start-up failed, or another instance runs

class MDIApp {
public:
    // `commandLine`: the notebook to open after the start-up box, or empty. The frame makes
    // its windows with `windows`.
    explicit MDIApp(std::string commandLine, FrameWindows windows = {});
    ~MDIApp();
    MDIApp(const MDIApp&) = delete;
    MDIApp& operator=(const MDIApp&) = delete;

    static MDIApp* Instance();
    const char* Name() const { return kAppName; }

    // Runs the program: ends at once with status 1 when another instance runs; otherwise
    // shows the frame and returns the message loop's status.
    int Run();
    // The internal-error box for a window-layer error code (-1 to -7); the program goes on.
    void Error(int code);

    TOrganizerFrame* Frame() const { return frame_.get(); }

private:
    std::string commandLine_;
    FrameWindows windows_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<ExitSignals> exitSignals_;
    std::unique_ptr<TOrganizerFrame> frame_;
};

} // namespace lfb
