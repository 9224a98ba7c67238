#include "editing/ReplaceDialog.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/StorableText.h"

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

ReplaceDialog::ReplaceDialog(QWidget* owner, const SearchSettings& settings, int limit,
                             TextEncoding encoding)
    : QDialog(owner), text_(new QLineEdit(this)), replace_(new QLineEdit(this)),
      case_(new QCheckBox(QStringLiteral("Case &Sensitive"), this)),
      all_(new QCheckBox(QStringLiteral("&All Occurrences"), this)),
      prompt_(new QCheckBox(QStringLiteral("&Prompt On Replace"), this)), encoding_(encoding) {
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    for (QLineEdit* field : {text_, replace_})
        field->setMinimumWidth(fontMetrics().averageCharWidth() * kFieldWidthChars);
    MakeStorableField(text_, encoding, limit, settings.text);
    text_->selectAll();
    MakeStorableField(replace_, encoding, limit, settings.replaceText);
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
    settings.text = QStringToStoredText(text_->text(), encoding_).value_or(std::string());
    settings.replaceText =
        QStringToStoredText(replace_->text(), encoding_).value_or(std::string());
    settings.caseSensitive = case_->isChecked();
    settings.replaceAll = all_->isChecked();
    settings.promptOnReplace = prompt_->isChecked();
}

} // namespace lfb
