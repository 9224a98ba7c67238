#include "editing/EditChild.h"

#include "shell/OrganizerFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace lfb {

namespace {
constexpr QSize kSizeWithoutFrame(480, 320);
} // namespace

RVEditChild::RVEditChild(TOrganizerFrame* frame, const std::string& title,
                         const std::string& fileName)
    : TTextFileWindow(nullptr, title, fileName), ChildOfFrame(frame) {
    if (frame)
        // Connected after the frame's own handler, which swaps the menus first.
        connect(frame->MdiArea(), &QMdiArea::subWindowActivated, this,
                [this](QMdiSubWindow* window) {
                    if (window && window == SubWindow())
                        BecameActive();
                });
}

RVEditChild::~RVEditChild() = default;

QSize RVEditChild::sizeHint() const {
    if (!Frame())
        return kSizeWithoutFrame;
    const QSize area = Frame()->MdiArea()->viewport()->size();
    return {area.width() * 2 / 3, area.height() * 2 / 3};
}

} // namespace lfb
