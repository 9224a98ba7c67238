#include "printing/PrintStatusDialog.h"

#include "platform/qt/DialogUnits.h"
#include "printing/PrintStatus.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace lfb {
namespace {

QLabel* AddStatic(QWidget* parent, QRect place, const char* text, Qt::Alignment align) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(place);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TPrintStatusDialog::TPrintStatusDialog(QWidget* parent)
    // No close button: the job alone ends the dialog.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(kPrintStatusResource);
    setWindowTitle(QString::fromLatin1(kPrintStatusCaption));
    const DialogUnits du = DialogUnits::ForTemplates(font());
    setFixedSize(du.size(213, 92));

    frame_ = new QFrame(this);
    frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame_->setGeometry(du.rect(6, 7, 202, 56));

    pageLine_ = AddStatic(this, du.rect(54, 13, 104, 8), "Now printing page 1", Qt::AlignHCenter);
    pageLine_->setObjectName("pageLine");
    AddStatic(this, du.rect(101, 30, 10, 8), "On", Qt::AlignLeft);
    printerLine_ = AddStatic(this, du.rect(9, 47, 195, 8), "Printer", Qt::AlignHCenter);
    printerLine_->setObjectName("printerLine");
    printerText_ = printerLine_->text();

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName("cancel");
    cancel_->setGeometry(du.rect(90, 67, 32, 20));
    cancel_->setAutoDefault(false); // Enter does nothing: the dialog stays until the job ends
    connect(cancel_, &QPushButton::clicked, this, &TPrintStatusDialog::cancelPrinting);
}

void TPrintStatusDialog::setPageLine(const QString& text) {
    pageLine_->setText(text);
}
void TPrintStatusDialog::setPrinterLine(const QString& text) {
    // The dialog grows to show the whole line where the screen has room; a longer printer
    // or file name loses its middle rather than both ends.
    printerText_ = text;
    const int missing = printerLine_->fontMetrics().horizontalAdvance(text) - printerLine_->width();
    if (missing > 0) {
        const QScreen* screen = this->screen();
        const int room = screen ? screen->availableGeometry().width() - width() : 0;
        widen(std::min(missing, std::max(0, room)));
    }
    printerLine_->setText(
        printerLine_->fontMetrics().elidedText(text, Qt::ElideMiddle, printerLine_->width()));
    printerLine_->setToolTip(text);
}
void TPrintStatusDialog::widen(int extra) {
    if (extra <= 0)
        return;
    setFixedWidth(width() + extra);
    for (QWidget* child : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(printerLine_)})
        child->resize(child->width() + extra, child->height());
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != frame_ && child != printerLine_)
            child->move(child->x() + extra / 2, child->y());
}

QString TPrintStatusDialog::pageLine() const {
    return pageLine_->text();
}
QString TPrintStatusDialog::printerLine() const {
    return printerText_;
}

void TPrintStatusDialog::closeForJob() {
    jobEnded_ = true;
    close();
}

void TPrintStatusDialog::closeEvent(QCloseEvent* event) {
    if (jobEnded_)
        event->accept();
    else
        event->ignore();
}

void TPrintStatusDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPrintStatusDialog::reject() {
    cancelPrinting();
}

void TPrintStatusDialog::cancelPrinting() {
    CancelPrinting(this);
}

} // namespace lfb
