#include "shell/MdiFrame.h"

#include "fileio/PosixFile.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/DialogLook.h"
#include "resources/Images.h"
#include "resources/qt/BuiltMenu.h"
#include "shell/ChildPlacement.h"
#include "shell/InternalError.h"
#include "shell/KeyboardAccelerators.h"
#include "shell/MdiApp.h"
#include "store/JString.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace lfb {
namespace {

constexpr const char* kWindowListProperty = "lfbWindowList";
constexpr int kListedWindows = 9;

// The subwindow of one child: runs the child's close query unless the frame shuts it down.
class ChildWindow final : public QMdiSubWindow {
public:
    explicit ChildWindow(MdiChildInterface* child, std::function<void(QMdiSubWindow*)> onClosed)
        : child_(child), onClosed_(std::move(onClosed)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWidget(child->Widget());
        // The frame's accelerator handling owns the keys; the system menu only shows them.
        if (QMenu* menu = systemMenu())
            for (QAction* action : menu->actions())
                action->setShortcuts({});
    }

    void ShutDown() {
        noQuery_ = true;
        close();
    }

    // The size the child was made with; Cascade gives it at least that again.
    QSize InitialSize() const { return initialSize_; }
    void SetInitialSize(QSize size) { initialSize_ = size; }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!noQuery_ && !child_->CanClose()) {
            event->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && onClosed_)
            onClosed_(this);
        else
            noQuery_ = false;
    }

private:
    MdiChildInterface* child_;
    std::function<void(QMdiSubWindow*)> onClosed_;
    bool noQuery_ = false;
    QSize initialSize_;
};

struct SubWindowFrame {
    int border = 0;
    int title = 0;
};

SubWindowFrame FrameOf(QMdiSubWindow* window) {
    QStyle* style = window->style();
    QStyleOptionTitleBar option;
    option.initFrom(window);
    return {style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window),
            style->pixelMetric(QStyle::PM_TitleBarHeight, &option, window)};
}

// The outer size of a subwindow whose widget should get `inner`.
QSize OuterSize(QMdiSubWindow* window, QSize inner) {
    const SubWindowFrame frame = FrameOf(window);
    return {inner.width() + 2 * frame.border, inner.height() + frame.title + frame.border};
}

// One cascade step: a caption's height and a border, as the platform's MDI cascades.
int CascadeStep(QMdiSubWindow* window) {
    const SubWindowFrame frame = FrameOf(window);
    return frame.title + frame.border;
}

// The child's own icon, else the program's; never the toolkit's logo.
QIcon ChildIcon(const QWidget* child, const QIcon& programIcon) {
    if (child->testAttribute(Qt::WA_SetWindowIcon) && !child->windowIcon().isNull())
        return child->windowIcon();
    if (!programIcon.isNull())
        return programIcon;
    constexpr int kIconSize = 16;
    QPixmap blank(kIconSize, kIconSize);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

} // namespace

RVMDIFrame::RVMDIFrame(const std::string& title, std::string_view menuName, int windowPosition,
                       QWidget* parent)
    : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
    setObjectName(QString::fromLatin1(kFrameWindowClass));
    setProperty("windowClass", QString::fromLatin1(kFrameWindowClass));
    setWindowTitle(AnsiToQString(title));
    if (const QIcon icon = LoadIcon("APPLICON"); !icon.isNull())
        setWindowIcon(icon);

    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    mdiArea_->setBackground(kWorkspaceGrey);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing the active child brings back the one beneath it, not the oldest.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);

    auto onCommand = [this](CommandId id) { DispatchCommand(id); };
    if (const MenuLayout* layout = FindMenuLayout(menuName)) {
        MenuLayout withPosition = *layout;
        withPosition.windowPopup = windowPosition;
        frameMenu_ = std::make_unique<BuiltMenu>(withPosition, onCommand);
        if (QMenu* popup = frameMenu_->WindowPopup())
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { fillWindowList(popup); });
    }
    frameAccel_ = FindAccelTable(menuName);
    accelerators_ = new KeyboardAccelerators(this);

    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { updateMenus(); });
    showMenu(frameMenu_.get(), frameAccel_);
}

void RVMDIFrame::ShowStatus(const QString& text) {
    statusBar()->showMessage(text, kStatusShownMs);
}

RVMDIFrame::~RVMDIFrame() {
    delete accelerators_; // no key is translated for a frame being taken down
    accelerators_ = nullptr;
    // The children go first, while the menus they may refer to still exist.
    // Closed windows still waiting for their deferred delete count too: none of them may
    // reach this frame's bookkeeping once the frame is gone.
    disconnect(mdiArea_, nullptr, this, nullptr);
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : mdiArea_->findChildren<QMdiSubWindow*>())
        windows.append(window);
    for (const QPointer<QMdiSubWindow>& window : windows) {
        if (!window)
            continue;
        disconnect(window, nullptr, this, nullptr);
        delete window.data();
    }
    children_.clear();
    menuBar()->clear();
}

// --- Children ---------------------------------------------------------------------------

bool RVMDIFrame::MakePendingChild(MdiChildInterface* child) {
    if (!child)
        return false;
    QWidget* widget = child->Widget();
    if (!widget) {
        delete child;
        if (MDIApp* app = MDIApp::Instance())
            app->Error(kInvalidChildWindow);
        return false;
    }
    auto* window = new ChildWindow(child, [this](QMdiSubWindow* w) { forget(w); });
    children_.insert(window, child);
    connect(window, &QObject::destroyed, this,
            [this, window] { children_.remove(static_cast<QMdiSubWindow*>(window)); });
    // A child deleted before its subwindow is no child any more: the registries of open
    // windows must never answer with it.
    connect(widget, &QObject::destroyed, this, [this, window] { forget(window); });
    window->setWindowIcon(ChildIcon(widget, windowIcon()));
    const int open = static_cast<int>(mdiArea_->subWindowList().size());
    mdiArea_->addSubWindow(window);
    const QSize inner = widget->testAttribute(Qt::WA_Resized) ? widget->size() : widget->sizeHint();
    if (inner.isValid())
        window->resize(OuterSize(window, inner));
    window->SetInitialSize(window->size());
    if (const QSize area = mdiArea_->viewport()->size(); !area.isEmpty())
        window->setGeometry(PlaceNewChild(window->size(), area, open, CascadeStep(window)));
    window->show();
    mdiArea_->setActiveSubWindow(window);
    widget->setFocus();
    updateMenus();
    return true;
}

void RVMDIFrame::forget(QMdiSubWindow* window) {
    children_.remove(window);
}

std::vector<MdiChildInterface*> RVMDIFrame::Children() const {
    std::vector<MdiChildInterface*> out;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (MdiChildInterface* child = children_.value(window))
            out.push_back(child);
    return out;
}

std::vector<MdiChildInterface*> RVMDIFrame::ChildrenOfKind(ChildKind kind) const {
    std::vector<MdiChildInterface*> out;
    for (MdiChildInterface* child : Children())
        if (child->Kind() == kind)
            out.push_back(child);
    return out;
}

MdiChildInterface* RVMDIFrame::ActiveChild() const {
    // The current subwindow stays current while the program is not the active one.
    return children_.value(mdiArea_->currentSubWindow());
}

MdiChildInterface* RVMDIFrame::ChildOfWidget(const QWidget* widget) const {
    for (MdiChildInterface* child : Children())
        if (widget && child->Widget() == widget)
            return child;
    return nullptr;
}

bool SameNotebookFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = IdentityOf(a);
    const std::optional<FileIdentity> second = IdentityOf(b);
    if (first && second)
        return first->device == second->device && first->inode == second->inode;
    return !first && !second && EqualNames(a, b);
}

MdiChildInterface* TWindowRegistry::Lookup(const std::string& name,
                                           const MdiChildInterface* except) const {
    const SameName same = same_ ? same_ : [](const std::string& a, const std::string& b) {
        return EqualNames(a, b);
    };
    for (MdiChildInterface* child : frame_.ChildrenOfKind(kind_))
        if (const std::string own = child->RegistryName();
            child != except && !own.empty() && same(own, name))
            return child;
    return nullptr;
}

std::size_t TWindowRegistry::Count() const {
    std::size_t count = 0;
    for (MdiChildInterface* child : frame_.ChildrenOfKind(kind_))
        count += child->RegistryName().empty() ? 0 : 1;
    return count;
}

QMdiSubWindow* RVMDIFrame::SubWindowOf(const MdiChildInterface* child) const {
    for (auto it = children_.cbegin(); it != children_.cend(); ++it)
        if (it.value() == child)
            return it.key();
    return nullptr;
}

void RVMDIFrame::ActivateChild(MdiChildInterface* child) {
    QMdiSubWindow* window = SubWindowOf(child);
    if (!window)
        return;
    if (window->isMinimized() || window->isMaximized())
        window->showNormal();
    mdiArea_->setActiveSubWindow(window);
}

bool RVMDIFrame::CloseChild(MdiChildInterface* child) {
    QMdiSubWindow* window = SubWindowOf(child);
    return window && window->close();
}

void RVMDIFrame::ShutDownChild(MdiChildInterface* child) {
    if (auto* window = static_cast<ChildWindow*>(SubWindowOf(child)))
        window->ShutDown();
}

bool RVMDIFrame::CloseAllOfKind(ChildKind kind) {
    const std::vector<MdiChildInterface*> children = ChildrenOfKind(kind);
    for (MdiChildInterface* child : children)
        if (!child->CanClose())
            return false;
    for (MdiChildInterface* child : children)
        ShutDownChild(child);
    return true;
}

bool RVMDIFrame::CloseChildren() {
    return CloseAllOfKind(KindTopicEditor) && CloseAllOfKind(KindOrganizer);
}

// --- Menus and accelerators ---------------------------------------------------------------

void RVMDIFrame::LoadKindMenu(ChildKind kind, std::string_view menuName, int windowPosition) {
    if (kind < 0 || kind >= kChildKinds)
        return;
    if (!kindMenus_[kind]) {
        if (const MenuLayout* layout = FindMenuLayout(menuName)) {
            MenuLayout withPosition = *layout;
            withPosition.windowPopup = windowPosition;
            kindMenus_[kind] =
                std::make_unique<BuiltMenu>(withPosition, [this](CommandId id) { DispatchCommand(id); });
            if (QMenu* popup = kindMenus_[kind]->WindowPopup())
                connect(popup, &QMenu::aboutToShow, this, [this, popup] { fillWindowList(popup); });
        }
    }
    if (!kindAccels_[kind])
        kindAccels_[kind] = FindAccelTable(menuName);
}

BuiltMenu* RVMDIFrame::KindMenu(ChildKind kind) const {
    return kind >= 0 && kind < kChildKinds ? kindMenus_[kind].get() : nullptr;
}

void RVMDIFrame::updateMenus() {
    MdiChildInterface* active = ActiveChild();
    const int kind = active ? active->Kind() : -1;
    if (kind >= 0 && kind < kChildKinds && kindMenus_[kind])
        showMenu(kindMenus_[kind].get(), kindAccels_[kind] ? kindAccels_[kind] : frameAccel_);
    else
        showMenu(frameMenu_.get(), frameAccel_);
}

void RVMDIFrame::showMenu(const BuiltMenu* menu, const AccelTable* table) {
    currentAccel_ = table;
    if (menu != currentMenu_) {
        currentMenu_ = menu;
        if (menu)
            menu->ShowIn(menuBar());
        else
            menuBar()->clear();
    }
    emit menusChanged();
}

void RVMDIFrame::fillWindowList(QMenu* popup) {
    for (QAction* action : popup->actions())
        if (action->property(kWindowListProperty).toBool())
            delete action;
    const std::vector<MdiChildInterface*> children = Children();
    if (children.empty())
        return;
    popup->addSeparator()->setProperty(kWindowListProperty, true);
    MdiChildInterface* active = ActiveChild();
    int number = 0;
    for (MdiChildInterface* child : children) {
        if (++number > kListedWindows)
            break;
        QWidget* widget = child->Widget();
        QAction* action = popup->addAction(QStringLiteral("&%1 %2").arg(number).arg(
            widget->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        action->setProperty(kWindowListProperty, true);
        // Only the active child carries a check mark.
        action->setCheckable(child == active);
        action->setChecked(child == active);
        connect(action, &QAction::triggered, this, [this, widget] {
            if (MdiChildInterface* c = ChildOfWidget(widget))
                ActivateChild(c);
        });
    }
}

// --- Commands ---------------------------------------------------------------------------

bool RVMDIFrame::DispatchCommand(CommandId id) {
    MdiChildInterface* active = ActiveChild();
    bool activeOffered = false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this) {
        for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
            auto* target = dynamic_cast<CommandTarget*>(w);
            if (!target)
                continue;
            if (active && w == active->Widget())
                activeOffered = true;
            if (target->HandleCommand(id))
                return true;
        }
    }
    if (active && !activeOffered && active->HandleCommand(id))
        return true;
    return HandleFrameCommand(id);
}

bool RVMDIFrame::HandleFrameCommand(CommandId id) {
    switch (id) {
    case CommandId::Tile:
        Tile();
        return true;
    case CommandId::Cascade:
        Cascade();
        return true;
    case CommandId::ArrangeIcons:
        ArrangeIcons();
        return true;
    case CommandId::CloseChild:
        // A child that does not handle Close itself closes as by Ctrl+F4.
        if (MdiChildInterface* child = ActiveChild()) {
            CloseChild(child);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void RVMDIFrame::Tile() {
    mdiArea_->tileSubWindows();
}

void RVMDIFrame::Cascade() {
    // Iconised children stay where they are; the others from the bottom of the stack up.
    std::vector<ChildWindow*> windows;
    std::vector<QSize> sizes;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::StackingOrder)) {
        auto* child = dynamic_cast<ChildWindow*>(window);
        if (!child || window->isMinimized())
            continue;
        if (window->isMaximized())
            window->showNormal();
        windows.push_back(child);
        sizes.push_back(child->InitialSize().isValid() ? child->InitialSize() : child->size());
    }
    if (windows.empty())
        return;
    const std::vector<QRect> places =
        CascadePlaces(sizes, mdiArea_->viewport()->size(), CascadeStep(windows.front()));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i]->setGeometry(places[i]);
        windows[i]->raise();
    }
}

void RVMDIFrame::ArrangeIcons() {
    // Iconised children in rows along the bottom edge of the client area, left to right.
    const QRect area = mdiArea_->viewport()->rect();
    int x = 0;
    int rowBottom = area.height();
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            rowBottom -= size.height();
        }
        window->move(x, rowBottom - size.height());
        x += size.width();
    }
}

} // namespace lfb
