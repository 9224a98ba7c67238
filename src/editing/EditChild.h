#pragma once
// Base of the MDI children built on the text file window (the topic editor and the text
// viewer): the child kind, the kind's menu loaded once through the frame and put in force when
// the child becomes active, and the child-side operations the frame's children share.
#include "editing/TextFileWindow.h"
#include "shell/MdiChild.h"

#include <string>

class QMdiSubWindow;

namespace lfb {

class BuiltMenu;
class TOrganizerFrame;

class RVEditChild : public TTextFileWindow, public ChildOfFrame {
    Q_OBJECT
public:
    RVEditChild(TOrganizerFrame* frame, const std::string& title, const std::string& fileName);
    ~RVEditChild() override;

    // The close query is the text's: may it be discarded?
    bool CanClose() override { return CanClear(); }
    bool HandleCommand(CommandId id) override { return TTextFileWindow::HandleCommand(id); }
    QWidget* Widget() override { return this; }

    // A new child's size: two thirds of the frame's client area across and down.
    QSize sizeHint() const override;

protected:
    // Called each time this child has become the active one, after the frame put the kind's
    // menu in force.
    virtual void BecameActive() {}
};

} // namespace lfb
