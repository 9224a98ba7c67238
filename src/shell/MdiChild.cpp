#include "shell/MdiChild.h"

#include "platform/qt/AnsiText.h"
#include "shell/OrganizerFrame.h"

namespace lfb {

RVMDIChild::RVMDIChild(TOrganizerFrame* frame, const std::string& title) : ChildOfFrame(frame) {
    setObjectName(QStringLiteral("RVMDIChild"));
    // The grey dialog-style background of every child.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setWindowTitle(AnsiToQString(title));
}

RVMDIChild::~RVMDIChild() = default;

// --- ChildOfFrame ------------------------------------------------------------------------

void ChildOfFrame::LoadKindMenu(std::string_view menuName, int windowPosition) {
    if (frame_)
        frame_->LoadKindMenu(kind_, menuName, windowPosition);
}

BuiltMenu* ChildOfFrame::KindMenu() const {
    return frame_ ? frame_->KindMenu(kind_) : nullptr;
}

void ChildOfFrame::ActivateChild() {
    if (frame_)
        frame_->ActivateChild(this);
}

bool ChildOfFrame::CloseWindow() {
    if (frame_ && frame_->SubWindowOf(this))
        return frame_->CloseChild(this);
    // Never shown: only the query and a later deletion.
    if (!CanClose())
        return false;
    Widget()->deleteLater();
    return true;
}

void ChildOfFrame::SetCaption(const std::string& caption) {
    Widget()->setWindowTitle(AnsiToQString(caption));
}

void ChildOfFrame::SetPathCaption(const std::string& path) {
    Widget()->setWindowTitle(PathToQString(path));
}

QMdiSubWindow* ChildOfFrame::SubWindow() const {
    return frame_ ? frame_->SubWindowOf(this) : nullptr;
}

} // namespace lfb
