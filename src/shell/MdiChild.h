#pragma once
// Base of every MDI child of the frame. Each kind (Organizer, topic editor, text viewer) has
// its own menu bar, loaded once per kind and swapped in when a child of that kind becomes
// active; commands reach the active child before the frame.
#include "resources/Commands.h"
#include "resources/Menus.h"
#include "shell/CommandTarget.h"
#include "messages/Messages.h"

#include <QWidget>

#include <string>
#include <string_view>

class QMdiSubWindow;

namespace lfb {

class TOrganizerFrame;
class BuiltMenu;

enum ChildKind : int { KindOrganizer = 0, KindTopicEditor = 1, KindTextViewer = 4 };
inline constexpr int kChildKinds = 16;
// Position of the Window popup in every child kind's menu.
inline constexpr int kChildWindowPopup = 3;

// What a child of each kind shows while it is active: the menu and the accelerator table of
// this resource name (a kind without a table keeps the frame's).
struct KindResource {
    ChildKind kind;
    std::string_view resourceName;
};
inline constexpr KindResource kKindResources[] = {
    {KindOrganizer, kOrganizerMenu},
    {KindTopicEditor, kTopicEditorMenu},
    {KindTextViewer, kTextViewerMenu},
};
// The kind's resource name; empty for a kind that has none.
constexpr std::string_view KindResourceName(ChildKind kind) {
    for (const KindResource& row : kKindResources)
        if (row.kind == kind)
            return row.resourceName;
    return {};
}

// What the frame needs of every child, whatever its base class.
class MdiChildInterface : public CommandTarget {
public:
    ~MdiChildInterface() override = default;
    virtual ChildKind Kind() const = 0;
    // The close query: may ask the user (save prompts); false keeps the child open.
    virtual bool CanClose() = 0;
    // Offered each menu or accelerator command before the frame; true when handled.
    bool HandleCommand(CommandId id) override = 0;
    virtual QWidget* Widget() = 0;
    // The name the frame finds this child by among the open windows of its kind (an
    // Organizer's notebook file, a topic editor's work path); empty while it has none.
    virtual std::string RegistryName() const { return {}; }
};

// The child side of every MDI child, whatever widget it is built on: its kind, its frame,
// the kind's menu, and the operations the frame's children share.
class ChildOfFrame : public MdiChildInterface {
public:
    explicit ChildOfFrame(TOrganizerFrame* frame) : frame_(frame) {}

    ChildKind Kind() const override { return kind_; }
    TOrganizerFrame* Frame() const { return frame_; }
    // Loads the menu and accelerator table named `menuName` for the kind (once per kind),
    // with its Window popup at `windowPosition`.
    void LoadKindMenu(std::string_view menuName, int windowPosition);
    // The same with the kind's own resources from kKindResources.
    void LoadKindMenu() { LoadKindMenu(KindResourceName(kind_), kChildWindowPopup); }
    // The menu loaded for this child's kind, or nullptr (e.g. to check an item).
    BuiltMenu* KindMenu() const;
    // Restores this child from iconised or maximized and activates it.
    void ActivateChild();
    // Runs the close query and closes the child when it agrees; false when it refused.
    // The child is deleted later, once control is back in the event loop.
    bool CloseWindow();
    // The caption shown on the child's subwindow.
    void SetCaption(const std::string& caption);
    // A caption that is a file name: the file system's bytes, not Windows-1252 text.
    void SetPathCaption(const std::string& path);
    // The subwindow that shows this child, or nullptr before MakePendingChild.
    QMdiSubWindow* SubWindow() const;

    template <class... Args>
    void InfoBox(const std::string& title, const char* format, const Args&... args) {
        lfb::InfoBox(Widget(), title, format, args...);
    }
    template <class... Args>
    Answer AskYesNoCancel(const std::string& title, const char* format, const Args&... args) {
        return lfb::AskYesNoCancel(Widget(), title, format, args...);
    }

protected:
    ChildKind kind_ = KindOrganizer;

private:
    TOrganizerFrame* frame_;
};

// Plain MDI child (the Organizer). Lives inside a QMdiSubWindow made by the frame
// (TOrganizerFrame::MakePendingChild), which owns it from then on.
class RVMDIChild : public QWidget, public ChildOfFrame {
    Q_OBJECT
public:
    RVMDIChild(TOrganizerFrame* frame, const std::string& title);
    ~RVMDIChild() override;

    bool CanClose() override { return true; }
    bool HandleCommand(CommandId) override { return false; }
    QWidget* Widget() override { return this; }
};

} // namespace lfb
