#include "organizer/SelectTopicDialog.h"

#include "organizer/TopicListBox.h"
#include "platform/HelpViewer.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/StorableText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lfb {

namespace {

constexpr const char* kLabelText = "Enter Beginning Characters of Topic Name  ";

// The template's places, in dialog units (x in quarters of bx, y in eighths of by).
struct Place {
    int x, y, w, h;
};
constexpr Place kDialogOrigin{158, 27, 180, 104};
constexpr Place kLabelPlace{10, 13, 160, 10};
constexpr Place kEntryPlace{10, 26, 160, 12};
constexpr Place kOkPlace{28, 73, 36, 24};
constexpr Place kShadePlace{6, 8, 168, 47};
constexpr Place kCancelPlace{74, 73, 36, 24};
constexpr Place kHelpPlace{120, 73, 32, 20};
constexpr Place kLinePlace{2, 65, 177, 3};

QRect ToPixels(DialogUnits u, Place p) {
    return u.rect(p.x, p.y, p.w, p.h);
}

QPushButton* MakeButton(QWidget* parent, const char* text, DialogUnits u, Place place, int id) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setGeometry(ToPixels(u, place));
    button->setProperty("controlId", id);
    return button;
}

} // namespace

TSelectTopicDialog::TSelectTopicDialog(QWidget* parent, TTopicListBox* list)
    : QDialog(parent), list_(list) {
    setObjectName(QString::fromLatin1(kResourceName));
    setWindowTitle(QString::fromLatin1(kCaption));
    const DialogUnits u = DialogUnits::ForTemplates(font());
    const QRect origin = ToPixels(u, kDialogOrigin);
    setFixedSize(origin.size());
    // Placed as the template places it, against the owner's client area.
    if (parent)
        move(parent->mapToGlobal(origin.topLeft()));

    auto* shade = new QFrame(this);
    shade->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    shade->setGeometry(ToPixels(u, kShadePlace));
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(ToPixels(u, kLinePlace));

    auto* label = new QLabel(QString::fromLatin1(kLabelText), this);
    label->setProperty("controlId", kLabelId);
    label->setGeometry(ToPixels(u, kLabelPlace));
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("entry"));
    entry_->setProperty("controlId", kEntryId);
    // What is typed is compared with the names in their encoding; nothing else can match.
    MakeStorableField(entry_, list_->Encoding(), kEntryLimit, {});
    entry_->setGeometry(ToPixels(u, kEntryPlace));
    label->setBuddy(entry_);

    ok_ = MakeButton(this, "&OK", u, kOkPlace, static_cast<int>(QDialog::Accepted));
    ok_->setDefault(true);
    cancel_ = MakeButton(this, "&Cancel", u, kCancelPlace, 2);
    help_ = MakeButton(this, "&Help", u, kHelpPlace, kHelpId);
    SetButtonPictures({{ok_, ButtonPicture::Ok},
                       {cancel_, ButtonPicture::Cancel},
                       {help_, ButtonPicture::Help}});
    setTabOrder(entry_, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, help_);
    entry_->setFocus();

    connect(entry_, &QLineEdit::textChanged, this, &TSelectTopicDialog::SearchTyped);
    connect(ok_, &QPushButton::clicked, this, &TSelectTopicDialog::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, &TSelectTopicDialog::ShowHelp);
}

void TSelectTopicDialog::SearchTyped() {
    list_->ClearSelection();
    std::string typed =
        QStringToStoredText(entry_->text(), list_->Encoding()).value_or(std::string());
    typed.resize(CharacterBoundary(typed, kSearchLimit, list_->Encoding()));
    const int found = list_->FindPrefix(typed);
    if (found < 0)
        return;
    list_->SetTopIndex(found);
    list_->Select(found);
}

void TSelectTopicDialog::Confirm() {
    // The topic opens while the dialog is still up, as a double click in the list opens it.
    if (!entry_->text().isEmpty() && list_->SelectedCount() > 0)
        list_->NotifyDoubleClick();
    accept();
}

void TSelectTopicDialog::ShowHelp() {
    helpViewer().showKeyword(kProgramHelpFile, kHelpKeyword);
}

} // namespace lfb
