#include "helpgen/qt/HelpProgressDialog.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/PaintNow.h"
#include "platform/qt/DialogUnits.h"
#include "messages/Messages.h"

#include <QFrame>
#include <QLabel>

namespace lfb {
namespace {

constexpr const char* kCaption = "LeafBooks Help Creation";
constexpr int kLeft = 33; // dialog units from the owner's corner
constexpr int kTop = 45;

QLabel* CentredLine(QWidget* parent, int id, const QRect& place) {
    auto* line = new QLabel(parent);
    line->setObjectName(QString::number(id));
    line->setAlignment(Qt::AlignCenter);
    line->setTextFormat(Qt::PlainText);
    line->setGeometry(place);
    return line;
}

} // namespace

THelpProgressDialog::THelpProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(kHelpProgressResource);
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(false);
    const DialogUnits du = DialogUnits::ForTemplates(font());
    setFixedSize(du.size(219, 61));
    if (owner)
        move(owner->mapToGlobal(QPoint(du.x(kLeft), du.y(kTop))));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setGeometry(du.rect(10, 9, 198, 40));
    // Lines a little taller than their template height, so that descenders are not cut.
    step_ = CentredLine(this, kStepLineId, du.rect(63, 17, 92, 10));
    detail_ = CentredLine(this, kDetailLineId, du.rect(18, 32, 184, 10));
}

bool THelpProgressDialog::Create() {
    ShowAndPaintNow(this);
    return isVisible();
}

void THelpProgressDialog::SetStep(const std::string& text) {
    step_->setText(MessageToQString(text));
    Refresh(step_);
}

void THelpProgressDialog::SetDetail(const std::string& text) {
    // Long paths and names keep their beginning and end.
    detail_->setText(
        detail_->fontMetrics().elidedText(MessageToQString(text), Qt::ElideMiddle, detail_->width()));
    detail_->setToolTip(MessageToQString(text));
    Refresh(detail_);
}

void THelpProgressDialog::Refresh(QLabel* line) {
    // The generation does not return to the event loop until the compiler starts.
    if (isVisible())
        line->repaint();
}

} // namespace lfb
