#include "shell/MdiChild.h"

#include "platform/qt/AnsiText.h"
#include "shell/OrganizerFrame.h"

namespace lfb {

RVMDIChild::RVMDIChild(TOrganizerFrame* frame, const std::string& title) : frame_(frame) {
    setObjectName(QStringLiteral("RVMDIChild"));
    // The grey dialog-style background of every child.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setWindowTitle(AnsiToQString(title));
}

RVMDIChild::~RVMDIChild() = default;

void RVMDIChild::LoadKindMenu(const char* menuName, int windowPosition) {
    if (frame_)
        frame_->LoadKindMenu(kind_, menuName, windowPosition);
}

BuiltMenu* RVMDIChild::KindMenu() const {
    return frame_ ? frame_->KindMenu(kind_) : nullptr;
}

void RVMDIChild::ActivateChild() {
    if (frame_)
        frame_->ActivateChild(this);
}

bool RVMDIChild::CloseWindow() {
    if (frame_ && frame_->SubWindowOf(this))
        return frame_->CloseChild(this);
    // Never shown: only the query and a later deletion.
    if (!CanClose())
        return false;
    deleteLater();
    return true;
}

void RVMDIChild::SetCaption(const std::string& caption) {
    setWindowTitle(AnsiToQString(caption));
}

QMdiSubWindow* RVMDIChild::SubWindow() const {
    return frame_ ? frame_->SubWindowOf(this) : nullptr;
}

} // namespace lfb
