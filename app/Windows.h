#pragma once
// The windows the frame makes through factories, so that the shell does not depend on them.
#include <QDialog>

#include <memory>

class QWidget;

namespace lfb::app {

// The About box, in start-up or menu mode; nullptr when its pictures cannot be loaded.
std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent, bool startup);

// Registers every window factory with the frame.
void RegisterWindows();

} // namespace lfb::app
