#include "platform/qt/FindDialog.h"

#include "platform/qt/AnsiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lfb {

FindDialog::FindDialog(QWidget* owner, const std::string& text, bool caseSensitive, int limit)
    : QDialog(owner), text_(new QLineEdit(this)),
      case_(new QCheckBox(QStringLiteral("Case &Sensitive"), this)) {
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("Search"));
    text_->setMaxLength(limit);
    text_->setText(AnsiToQString(text));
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
    setFixedSize(sizeHint());
}

std::string FindDialog::Text() const {
    return QStringToAnsi(text_->text());
}

bool FindDialog::CaseSensitive() const {
    return case_->isChecked();
}

} // namespace lfb
