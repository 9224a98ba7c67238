#pragma once
// Disabling a window takes the keyboard focus from it, and on enabling Qt gives the focus
// to whatever widget comes first, so an MDI frame disabled for a busy command came back
// with another child active. This keeps where the user worked across a disabled period: the
// active child and the focused widget are noted when the frame goes disabled and given back
// when it is enabled again, unless the command itself opened a new child meanwhile, which
// then stays in front with the focus.
#include <QList>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace lfb {

class FrameFocusKeeper {
public:
    // Call before the frame is disabled.
    void Note(QWidget* frame);
    // Call after the frame is enabled again.
    void GiveBack(QWidget* frame);

private:
    QPointer<QWidget> focus_;
    QPointer<QMdiSubWindow> active_;
    QList<QPointer<QMdiSubWindow>> known_;
    bool noted_ = false;
};

} // namespace lfb
