#pragma once
// One grey, dialog-style look for every dialog and child window, set once at start-up.
#include <QColor>

#include <initializer_list>
#include <utility>

class QApplication;
class QPushButton;

namespace lfb {

// The grey of dialogs and child windows, and of the frame's client area behind the children.
inline const QColor kDialogGrey{0xD4, 0xD0, 0xC8};
inline const QColor kWorkspaceGrey{0x80, 0x80, 0x80};

void ApplyDialogLook(QApplication& app);

// The pictures the style gives a dialog's standard buttons (a check mark on OK, a cross on
// Cancel, a question mark on Help), for the buttons a dialog places itself (placed before):
// all of them get theirs, or none when one is too narrow for its picture beside its text.
enum class ButtonPicture { Ok, Cancel, Help };
void SetButtonPictures(std::initializer_list<std::pair<QPushButton*, ButtonPicture>> buttons);

} // namespace lfb
