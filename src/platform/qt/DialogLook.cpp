#include "platform/qt/DialogLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace lfb {

void ApplyDialogLook(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    // Built from the button colour: window and buttons grey, edit fields white, dark blue
    // selection.
    app.setPalette(QPalette(kDialogGrey));
}

} // namespace lfb
