#pragma once
// Turns the menu layouts into Qt popups and actions. The shortcut text goes after a tab in the
// action's text, which Qt's menus show right-aligned; it is only shown, never bound to a key
// (the accelerator tables decide which keys work).
#include "resources/Menus.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace lfb {

// One menu bar's worth of popups, built once and shown in a QMenuBar whenever it applies.
class BuiltMenu : public QObject {
    Q_OBJECT
public:
    using CommandHandler = std::function<void(CommandId id)>;

    BuiltMenu(const MenuLayout& layout, CommandHandler onCommand, QObject* parent = nullptr);
    ~BuiltMenu() override;

    const std::string& Name() const { return name_; }
    // The popup that lists the open windows; nullptr if the layout's position has none.
    QMenu* WindowPopup() const { return windowPopup_; }
    // The first item of the command, or nullptr.
    QAction* Action(CommandId id) const;

    // Makes `bar` show these popups (the bar's previous popups are only taken out).
    void ShowIn(QMenuBar* bar) const;

private:
    std::string name_;
    std::vector<QMenu*> popups_;
    QMenu* windowPopup_ = nullptr;
};

// The action's command id, or 0 for actions that carry none.
int CommandOf(const QAction* action);
// The text an item shows: the item text, then a tab and the shortcut text when it has one.
QString MenuItemText(const MenuItem& item);

} // namespace lfb
