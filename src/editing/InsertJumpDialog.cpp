#include "editing/InsertJumpDialog.h"

#include "platform/HelpViewer.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/DialogUnits.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace lfb {

namespace {

// The template, in dialog units.
constexpr int kWidth = 138, kHeight = 91;
constexpr QRect kShade(11, 10, 117, 42);
constexpr QRect kJump(24, 17, 91, 10);
constexpr QRect kReference(24, 33, 91, 10);
constexpr QRect kSeparator(1, 59, 135, 1);
constexpr int kButtonsY = 66, kButtonWidth = 32, kButtonHeight = 20;
constexpr int kOkX = 13, kCancelX = 53, kHelpX = 92;

QRect Place(const DialogUnits& u, const QRect& r) {
    return u.rect(r.x(), r.y(), r.width(), r.height());
}

} // namespace

TInsertJumpDialog::TInsertJumpDialog(QWidget* parent)
    : QDialog(parent), jump_(new QRadioButton(QStringLiteral("    Insert a &Jump"), this)),
      reference_(new QRadioButton(QStringLiteral("    Insert a &Reference"), this)),
      ok_(new QPushButton(QStringLiteral("Ok"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      help_(new QPushButton(QStringLiteral("&Help"), this)) {
    setObjectName(QString::fromLatin1(kResourceName));
    setWindowTitle(QStringLiteral("Insert a Jump or Reference"));
    const DialogUnits u = DialogUnits::ForTemplates(font());

    auto* shade = new QFrame(this);
    shade->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    shade->setGeometry(Place(u, kShade));
    shade->lower();
    jump_->setGeometry(Place(u, kJump));
    jump_->setProperty("controlId", kJumpId);
    reference_->setGeometry(Place(u, kReference));
    reference_->setProperty("controlId", kReferenceId);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(Place(u, kSeparator));

    ok_->setGeometry(u.rect(kOkX, kButtonsY, kButtonWidth, kButtonHeight));
    ok_->setProperty("controlId", kOkId);
    ok_->setDefault(true);
    cancel_->setGeometry(u.rect(kCancelX, kButtonsY, kButtonWidth, kButtonHeight));
    cancel_->setProperty("controlId", kCancelId);
    help_->setGeometry(u.rect(kHelpX, kButtonsY, kButtonWidth, kButtonHeight));
    help_->setProperty("controlId", kHelpId);
    help_->setAutoDefault(false);
    SetButtonPictures({{ok_, ButtonPicture::Ok},
                       {cancel_, ButtonPicture::Cancel},
                       {help_, ButtonPicture::Help}});

    setFixedSize(u.size(kWidth, kHeight));
    connect(ok_, &QPushButton::clicked, this, &TInsertJumpDialog::ok);
    connect(cancel_, &QPushButton::clicked, this, &TInsertJumpDialog::reject);
    connect(help_, &QPushButton::clicked, this, &TInsertJumpDialog::help);
}

void TInsertJumpDialog::ok() {
    done(jump_->isChecked() ? kJumpId : kReferenceId);
}

void TInsertJumpDialog::reject() {
    done(kCancelId);
}

void TInsertJumpDialog::help() {
    helpViewer().showKeyword(kProgramHelpFile, kHelpKeyword);
}

} // namespace lfb
