#pragma once
// The windows the frame makes without depending on their code: the application hands their
// factories to the frame when it is made.
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace lfb {

class MdiChildInterface;
class TOrganizerFrame;

// Makes an Organizer for a notebook file (or "Untitled") and its work directory; nullptr
// when it cannot be made. The frame shows it with MakePendingChild.
using OrganizerFactory = std::function<MdiChildInterface*(
    const std::string& name, const std::string& workDir, TOrganizerFrame* frame)>;

// Makes the About box, in start-up mode when `startup` (no button, closes itself) or else for
// the Help menu; nullptr when it cannot be made. The frame runs it with ui().runDialog: at
// start-up an ending by Cancel (Escape) ends the program.
using AboutBoxFactory = std::function<std::unique_ptr<QDialog>(QWidget* parent, bool startup)>;

// Runs View A Text File (command 122) for the frame.
using TextViewerCommand = std::function<void(TOrganizerFrame* frame)>;

// The windows above the shell, handed to the frame when it is made. An empty factory makes
// nothing (the command reports no memory, or does nothing for the viewer).
struct FrameWindows {
    OrganizerFactory organizer;
    AboutBoxFactory aboutBox;
    TextViewerCommand textViewer;
};

} // namespace lfb
