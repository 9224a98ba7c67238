#include "editing/ReplaceDialog.h"

#include "platform/qt/AnsiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lfb {

namespace {
constexpr int kFieldWidthChars = 32;
} // namespace

ReplaceDialog::ReplaceDialog(QWidget* owner, const SearchSettings& settings, int limit)
    : QDialog(owner), text_(new QLineEdit(this)), replace_(new QLineEdit(this)),
      case_(new QCheckBox(QStringLiteral("Case &Sensitive"), this)),
      all_(new QCheckBox(QStringLiteral("&All Occurrences"), this)),
      prompt_(new QCheckBox(QStringLiteral("&Prompt On Replace"), this)) {
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    for (QLineEdit* field : {text_, replace_}) {
        field->setMaxLength(limit);
        field->setMinimumWidth(fontMetrics().averageCharWidth() * kFieldWidthChars);
    }
    text_->setText(AnsiToQString(settings.text));
    text_->selectAll();
    replace_->setText(AnsiToQString(settings.replaceText));
    case_->setChecked(settings.caseSensitive);
    all_->setChecked(settings.replaceAll);
    prompt_->setChecked(settings.promptOnReplace);

    auto* fields = new QGridLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Search &for:"), this);
    searchLabel->setBuddy(text_);
    auto* replaceLabel = new QLabel(QStringLiteral("Replace &with:"), this);
    replaceLabel->setBuddy(replace_);
    fields->addWidget(searchLabel, 0, 0);
    fields->addWidget(text_, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(replace_, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(case_);
    layout->addWidget(all_);
    layout->addWidget(prompt_);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

void ReplaceDialog::Apply(SearchSettings& settings) const {
    settings.text = QStringToAnsi(text_->text());
    settings.replaceText = QStringToAnsi(replace_->text());
    settings.caseSensitive = case_->isChecked();
    settings.replaceAll = all_->isChecked();
    settings.promptOnReplace = prompt_->isChecked();
}

} // namespace lfb
