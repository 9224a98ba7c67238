#include "resources/qt/BuiltMenu.h"

#include "platform/qt/AnsiText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lfb {
namespace {
constexpr const char* kCommandProperty = "lfbCommand";

} // namespace

QString MenuItemText(const MenuItem& item) {
    QString text = AnsiToQString(item.Text());
    const std::string_view shortcut = item.Shortcut();
    if (!shortcut.empty())
        text += QLatin1Char('\t') + AnsiToQString(shortcut);
    return text;
}

int CommandOf(const QAction* action) {
    return action ? action->property(kCommandProperty).toInt() : 0;
}

BuiltMenu::BuiltMenu(const MenuLayout& layout, CommandHandler onCommand, QObject* parent)
    : QObject(parent), name_(layout.name) {
    for (std::size_t p = 0; p < layout.popups.size(); ++p) {
        const MenuPopup& popup = layout.popups[p];
        auto* menu = new QMenu(AnsiToQString(popup.title));
        menu->setObjectName(AnsiToQString(layout.name) + QLatin1Char('/') + AnsiToQString(popup.title));
        for (const MenuItem& item : popup.items) {
            if (item.IsSeparator()) {
                menu->addSeparator();
                continue;
            }
            const CommandId id = *item.id;
            QAction* action = menu->addAction(MenuItemText(item));
            action->setProperty(kCommandProperty, ToInt(id));
            connect(action, &QAction::triggered, this, [onCommand, id] {
                if (onCommand)
                    onCommand(id);
            });
        }
        popups_.push_back(menu);
        if (static_cast<int>(p) == layout.windowPopup)
            windowPopup_ = menu;
    }
}

BuiltMenu::~BuiltMenu() {
    for (QMenu* menu : popups_)
        delete menu;
}

QAction* BuiltMenu::Action(CommandId id) const {
    for (QMenu* menu : popups_)
        for (QAction* action : menu->actions())
            if (CommandOf(action) == ToInt(id))
                return action;
    return nullptr;
}

void BuiltMenu::ShowIn(QMenuBar* bar) const {
    bar->clear();
    for (QMenu* menu : popups_)
        bar->addMenu(menu);
}

} // namespace lfb
