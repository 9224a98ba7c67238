#include "organizer/TopicListBoxDrop.h"

#include "organizer/TopicDropTarget.h"

#include <QApplication>
#include <QWidget>

namespace lfb {

TopicDropTarget* DropTargetOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<TopicDropTarget*>(w))
            return target;
        // A dialog or a top-level window belongs to no target behind it.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

TopicDropTarget* DropTargetAt(const QPoint& global) {
    QWidget* under = QApplication::widgetAt(global);
    return under ? DropTargetOf(under) : nullptr;
}

} // namespace lfb
