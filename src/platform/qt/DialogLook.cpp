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

void SetButtonPictures(std::initializer_list<std::pair<QPushButton*, ButtonPicture>> buttons) {
    auto pixmapOf = [](ButtonPicture picture) {
        switch (picture) {
        case ButtonPicture::Ok:
            return QStyle::SP_DialogOkButton;
        case ButtonPicture::Cancel:
            return QStyle::SP_DialogCancelButton;
        default:
            return QStyle::SP_DialogHelpButton;
        }
    };
    // The picture and a gap beside the whole text, in every button, or in none of them.
    constexpr int kGap = 4;
    for (const auto& [button, picture] : buttons) {
        if (!button || !button->style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons,
                                                   nullptr, button))
            return;
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        if (button->iconSize().width() + kGap + button->fontMetrics().horizontalAdvance(text) >
            button->width())
            return;
    }
    for (const auto& [button, picture] : buttons)
        button->setIcon(button->style()->standardIcon(pixmapOf(picture), nullptr, button));
}

} // namespace lfb
