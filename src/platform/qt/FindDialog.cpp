/*
 * A modal-style search form whose field is tied to one text encoding, both when it is filled and
 * when it is read. The caller passes the starting text as bytes and gets bytes back from Text() in
 * that same encoding.
 */
#include "platform/qt/FindDialog.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/StorableText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lfb {

FindDialog::FindDialog(QWidget* owner, const std::string& text, bool caseSensitive, int limit,
                       TextEncoding encoding)
    : QDialog(owner), text_(new QLineEdit(this)),
      case_(new QCheckBox(QStringLiteral("Case &Sensitive"), this)), encoding_(encoding) {
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("Search"));
    MakeStorableField(text_, encoding, limit, text);
    // With the old text selected, typing replaces it at once.
    text_->selectAll();
    text_->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    case_->setChecked(caseSensitive);

    auto* label = new QLabel(QStringLiteral("Search &for:"), this);
    label->setBuddy(text_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(text_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(case_);
    layout->addWidget(buttons);
    // The size is frozen last, when the layout holds every row and the hint covers them all.
    setFixedSize(sizeHint());
}

std::string FindDialog::Text() const {
    // Text the encoding can't hold comes back as an empty string, the same as an empty field.
    return QStringToStoredText(text_->text(), encoding_).value_or(std::string());
}

bool FindDialog::CaseSensitive() const {
    return case_->isChecked();
}

} // namespace lfb
