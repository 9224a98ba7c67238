#include "editing/EditChild.h"

#include "platform/qt/AnsiText.h"
#include "shell/OrganizerFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace lfb {

namespace {
constexpr QSize kSizeWithoutFrame(480, 320);
} // namespace

RVEditChild::RVEditChild(TOrganizerFrame* frame, const std::string& title,
                         const std::string& fileName)
    : TTextFileWindow(nullptr, title, fileName), frame_(frame) {
    if (frame_)
        // Connected after the frame's own handler, which swaps the menus first.
        connect(frame_->MdiArea(), &QMdiArea::subWindowActivated, this,
                [this](QMdiSubWindow* window) {
                    if (window && window == SubWindow())
                        BecameActive();
                });
}

RVEditChild::~RVEditChild() = default;

void RVEditChild::LoadKindMenu(const char* menuName, int windowPosition) {
    if (frame_)
        frame_->LoadKindMenu(kind_, menuName, windowPosition);
}

BuiltMenu* RVEditChild::KindMenu() const {
    return frame_ ? frame_->KindMenu(kind_) : nullptr;
}

void RVEditChild::ActivateChild() {
    if (frame_)
        frame_->ActivateChild(this);
}

bool RVEditChild::CloseWindow() {
    if (frame_ && frame_->SubWindowOf(this))
        return frame_->CloseChild(this);
    if (!CanClose())
        return false;
    deleteLater();
    return true;
}

void RVEditChild::SetCaption(const std::string& caption) {
    setWindowTitle(AnsiToQString(caption));
}

QMdiSubWindow* RVEditChild::SubWindow() const {
    return frame_ ? frame_->SubWindowOf(this) : nullptr;
}

QSize RVEditChild::sizeHint() const {
    if (!frame_)
        return kSizeWithoutFrame;
    const QSize area = frame_->MdiArea()->viewport()->size();
    return {area.width() * 2 / 3, area.height() * 2 / 3};
}

} // namespace lfb
