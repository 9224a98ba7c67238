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

class RVEditChild : public TTextFileWindow, public MdiChildInterface {
    Q_OBJECT
public:
    RVEditChild(TOrganizerFrame* frame, const std::string& title, const std::string& fileName);
    ~RVEditChild() override;

    ChildKind Kind() const override { return kind_; }
    // The close query is the text's: may it be discarded?
    bool CanClose() override { return CanClear(); }
    bool HandleCommand(int id) override { return TTextFileWindow::HandleCommand(id); }
    QWidget* Widget() override { return this; }

    TOrganizerFrame* Frame() const { return frame_; }
    // Loads the kind's menu (once per kind) with its Window popup at `windowPosition`.
    void LoadKindMenu(const char* menuName, int windowPosition);
    // The menu loaded for this child's kind, or nullptr.
    BuiltMenu* KindMenu() const;
    // Restores this child from iconised or maximized and activates it.
    void ActivateChild();
    // Runs the close query and closes the child when it agrees; false when it refused.
    bool CloseWindow();
    void SetCaption(const std::string& caption);
    // The subwindow that shows this child, or nullptr before the frame made it visible.
    QMdiSubWindow* SubWindow() const;

    template <class... Args>
    void InfoBox(const std::string& title, const char* format, const Args&... args) {
        lfb::InfoBox(this, title, format, args...);
    }
    template <class... Args>
    int AskYesNoCancel(const std::string& title, const char* format, const Args&... args) {
        return lfb::AskYesNoCancel(this, title, format, args...);
    }

    // A new child's size: two thirds of the frame's client area across and down.
    QSize sizeHint() const override;

protected:
    // Called each time this child has become the active one, after the frame put the kind's
    // menu in force.
    virtual void BecameActive() {}

    ChildKind kind_ = KindOrganizer;

private:
    TOrganizerFrame* frame_;
};

} // namespace lfb
