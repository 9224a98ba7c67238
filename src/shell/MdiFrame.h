#pragma once
// The MDI frame: a main window whose client area holds the child windows. It owns the menus
// (the frame's own and one per child kind, each loaded once), swaps menu bar and accelerator
// table when the active child changes, routes commands (focused widget, active child, frame)
// and carries the window-management operations.
#include "resources/Accelerators.h"
#include "shell/MdiChild.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace lfb {

class BuiltMenu;
class KeyboardAccelerators;
class RVMDIFrame;

// The open windows of one kind by name, as the frame's children answer them: a child is in
// the registry while it is open and gives the name as its RegistryName. Names compare by
// `same`: by default as topic names do, without regard to the case of a-z.
class TWindowRegistry {
public:
    using SameName = bool (*)(const std::string&, const std::string&);
    TWindowRegistry(const RVMDIFrame& frame, ChildKind kind, SameName same = nullptr)
        : frame_(frame), kind_(kind), same_(same) {}
    // The first such child in creation order other than `except`, or nullptr.
    MdiChildInterface* Lookup(const std::string& name,
                              const MdiChildInterface* except = nullptr) const;
    std::size_t Count() const;

private:
    const RVMDIFrame& frame_;
    ChildKind kind_;
    SameName same_;
};

// Whether two notebook paths name one notebook: the same file, however each is spelt
// (relative, through a link, in another letter case on a folder that ignores it). A file
// that is there and one that is not are two; when neither is there, by name as topic names
// compare.
bool SameNotebookFile(const std::string& a, const std::string& b);

// Window class name of the frame: kept as its objectName and the property "windowClass".
inline constexpr const char* kFrameWindowClass = "LeafFrame";
inline constexpr int kFrameWindowPopup = 1;

class RVMDIFrame : public QMainWindow {
    Q_OBJECT
public:
    // Builds the frame with `title`, the menu and accelerator table of `menuName` and the
    // Window popup at `windowPosition` of that menu.
    RVMDIFrame(const std::string& title, std::string_view menuName, int windowPosition,
               QWidget* parent = nullptr);
    ~RVMDIFrame() override;

    QMdiArea* MdiArea() const { return mdiArea_; }

    // --- Children -------------------------------------------------------------------------
    // Makes `child` a visible MDI child: wraps its widget in a subwindow (which owns it from
    // then on), shows and activates it. False (and the child deleted, with the internal-error
    // box "Invalid child window") when it has no widget.
    bool MakePendingChild(MdiChildInterface* child);
    // The open children in creation order.
    std::vector<MdiChildInterface*> Children() const;
    std::vector<MdiChildInterface*> ChildrenOfKind(ChildKind kind) const;
    MdiChildInterface* ActiveChild() const;
    // The open child whose widget is `widget`, or nullptr.
    MdiChildInterface* ChildOfWidget(const QWidget* widget) const;
    // Organizers by notebook file name; topic editors by work path.
    TWindowRegistry OpenNotebookRegistry() const {
        return {*this, KindOrganizer, &SameNotebookFile};
    }
    TWindowRegistry OpenTopicRegistry() const { return {*this, KindTopicEditor}; }
    QMdiSubWindow* SubWindowOf(const MdiChildInterface* child) const;
    // Restores the child from iconised or maximized and activates it.
    void ActivateChild(MdiChildInterface* child);
    // The child's close query, then closes it; false when it refused.
    bool CloseChild(MdiChildInterface* child);
    // Closes the child without asking it.
    void ShutDownChild(MdiChildInterface* child);
    // Asks every child of the kind in creation order; when one refuses nothing is closed and
    // the answer is false. Otherwise all of them are closed without a second query.
    bool CloseAllOfKind(ChildKind kind);
    // Topic editors, then Organizers; text viewers stay (they close with the frame).
    bool CloseChildren();

    // --- Menus and accelerators -----------------------------------------------------------
    // Loads the kind's menu and accelerator table the first time a child of the kind asks;
    // a missing menu leaves the kind on the frame's menu, a missing table on the frame's.
    void LoadKindMenu(ChildKind kind, std::string_view menuName, int windowPosition);
    BuiltMenu* KindMenu(ChildKind kind) const;
    BuiltMenu* FrameMenu() const { return frameMenu_.get(); }
    // What is in force now.
    const BuiltMenu* CurrentMenu() const { return currentMenu_; }
    const AccelTable* CurrentAccelerators() const { return currentAccel_; }

    // --- Commands -------------------------------------------------------------------------
    // Offers the command to the focused widget and its parents, then the active child, then
    // the frame; true when one of them handled it.
    bool DispatchCommand(CommandId id);

    void Tile();
    void Cascade();
    void ArrangeIcons();

    // --- Status line ----------------------------------------------------------------------
    // Shows `text` for a while in the status line at the foot of the frame, which appears
    // the first time something is said there.
    void ShowStatus(const QString& text);
    static constexpr int kStatusShownMs = 15000;

signals:
    // After the menu bar and accelerator table followed a change of the active child.
    void menusChanged();

protected:
    // The frame's own commands (Tile, Cascade, Arrange Icons); false when not handled.
    virtual bool HandleFrameCommand(CommandId id);

private:
    void updateMenus();
    void showMenu(const BuiltMenu* menu, const AccelTable* table);
    void fillWindowList(QMenu* popup);
    void forget(QMdiSubWindow* window);

    QMdiArea* mdiArea_;
    std::unique_ptr<BuiltMenu> frameMenu_;
    const AccelTable* frameAccel_ = nullptr;
    std::array<std::unique_ptr<BuiltMenu>, kChildKinds> kindMenus_;
    std::array<const AccelTable*, kChildKinds> kindAccels_{};
    const BuiltMenu* currentMenu_ = nullptr;
    const AccelTable* currentAccel_ = nullptr;
    QHash<QMdiSubWindow*, MdiChildInterface*> children_;
    KeyboardAccelerators* accelerators_;
};

} // namespace lfb
