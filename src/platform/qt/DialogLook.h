#pragma once
// One grey, dialog-style look for every dialog and child window, set once at start-up.
#include <QColor>

class QApplication;

namespace lfb {

// The grey of dialogs and child windows, and of the frame's client area behind the children.
inline const QColor kDialogGrey{0xD4, 0xD0, 0xC8};
inline const QColor kWorkspaceGrey{0x80, 0x80, 0x80};

void ApplyDialogLook(QApplication& app);

} // namespace lfb
