#include "platform/qt/MessageBox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace lfb {
namespace {

constexpr unsigned kButtonMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kOkCancel = 0x01;
constexpr unsigned kYesNoCancelButtons = 0x03;
constexpr unsigned kYesNoButtons = 0x04;
constexpr unsigned kIconStop = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconExclamation = 0x30;
constexpr unsigned kIconInformation = 0x40;

QMessageBox::StandardButtons ButtonsOf(unsigned style) {
    switch (style & kButtonMask) {
    case kOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case kYesNoCancelButtons:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kYesNoButtons:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned style) {
    switch (style & kIconMask) {
    case kIconStop:
        return QMessageBox::Critical;
    case kIconQuestion:
        return QMessageBox::Question;
    case kIconExclamation:
        return QMessageBox::Warning;
    case kIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

StyledMessageBox::StyledMessageBox(QWidget* owner, const QString& title, const QString& text,
                                   unsigned style)
    : QMessageBox(IconOf(style), title, text, ButtonsOf(style), owner),
      escapeAllowed_((style & kButtonMask) != kYesNoButtons) {
    const auto buttons = ButtonsOf(style);
    setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    if (buttons.testFlag(QMessageBox::Cancel))
        setEscapeButton(QMessageBox::Cancel);
    else if (buttons == QMessageBox::Ok)
        setEscapeButton(QMessageBox::Ok);
}

Answer StyledMessageBox::Result() const {
    switch (standardButton(clickedButton())) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void StyledMessageBox::keyPressEvent(QKeyEvent* event) {
    if (!escapeAllowed_ && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void StyledMessageBox::closeEvent(QCloseEvent* event) {
    if (!escapeAllowed_ && !clickedButton()) {
        event->ignore();
        return;
    }
    QMessageBox::closeEvent(event);
}

} // namespace lfb
