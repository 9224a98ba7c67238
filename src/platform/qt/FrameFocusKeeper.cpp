#include "platform/qt/FrameFocusKeeper.h"

#include <QMdiArea>

#include <algorithm>
#include <QMdiSubWindow>
#include <QWidget>

namespace lfb {
namespace {

QMdiArea* AreaOf(QWidget* frame) {
    return frame ? frame->findChild<QMdiArea*>() : nullptr;
}

// The widget of `window` that should take the keyboard: the one that had it last, else the
// child itself (which passes it to its own focus proxy).
void FocusInside(QMdiSubWindow* window, QWidget* preferred) {
    QWidget* child = window->widget();
    if (!child)
        return;
    if (preferred && child->isAncestorOf(preferred) && preferred->isEnabled()) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* last = child->focusWidget(); last && last->isEnabled())
        last->setFocus(Qt::OtherFocusReason);
    else
        child->setFocus(Qt::OtherFocusReason);
}

} // namespace

void FrameFocusKeeper::Note(QWidget* frame) {
    noted_ = true;
    focus_ = frame ? frame->focusWidget() : nullptr;
    known_.clear();
    active_ = nullptr;
    if (QMdiArea* area = AreaOf(frame)) {
        active_ = area->currentSubWindow();
        for (QMdiSubWindow* window : area->subWindowList())
            known_.append(window);
    }
}

void FrameFocusKeeper::GiveBack(QWidget* frame) {
    if (!noted_)
        return;
    noted_ = false;
    QMdiArea* area = AreaOf(frame);
    if (!area) {
        if (focus_ && focus_->isEnabled())
            focus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A child made while the frame was disabled is what the command opened: it stays.
    QMdiSubWindow* current = area->currentSubWindow();
    const bool madeMeanwhile =
        current && std::none_of(known_.cbegin(), known_.cend(),
                                [current](const QPointer<QMdiSubWindow>& w) { return w == current; });
    QMdiSubWindow* target = madeMeanwhile ? current : active_.data();
    if (!target)
        target = current; // the noted child closed meanwhile: the area's choice stands
    known_.clear();
    if (!target)
        return;
    if (area->currentSubWindow() != target)
        area->setActiveSubWindow(target);
    FocusInside(target, madeMeanwhile ? nullptr : focus_.data());
}

} // namespace lfb
