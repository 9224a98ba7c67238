#pragma once
// The windows the frame makes through factories, so that the shell does not depend on them.
#include "shell/FrameWindows.h"

#include <QDialog>

#include <memory>

class QWidget;

namespace lfb::app {

// The About box, in start-up or menu mode; nullptr when its pictures cannot be loaded.
std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent, bool startup);

// Every window factory the frame is given: Organizers with real topic editors, the About
// box, the text viewer.
FrameWindows ProgramWindows();

} // namespace lfb::app
