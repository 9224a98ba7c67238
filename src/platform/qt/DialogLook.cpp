#include "platform/qt/DialogLook.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace lfb {

void ApplyDialogLook(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    // Built from the button colour: window and buttons grey, edit fields white, dark blue
    // selection.
    app.setPalette(QPalette(kDialogGrey));
}

void SetButtonPicture(QPushButton* button, ButtonPicture picture) {
    if (!button)
        return;
    const QStyle::StandardPixmap pixmap = picture == ButtonPicture::Ok       ? QStyle::SP_DialogOkButton
                                          : picture == ButtonPicture::Cancel ? QStyle::SP_DialogCancelButton
                                                                             : QStyle::SP_DialogHelpButton;
    // Only where the style shows pictures on the buttons of its own dialogs, and only on a
    // button (placed before) wide enough for the picture beside its whole text.
    if (!button->style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, button))
        return;
    button->setIcon(button->style()->standardIcon(pixmap, nullptr, button));
    if (button->sizeHint().width() > button->width())
        button->setIcon(QIcon());
}

} // namespace lfb
