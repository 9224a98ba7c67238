#include "platform/qt/InputLineDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lfb {

InputLineDialog::InputLineDialog(QWidget* owner, const QString& title, const QString& prompt,
                                 const QString& initial, int limit)
    : QDialog(owner), prompt_(new QLabel(prompt, this)), field_(new QLineEdit(this)) {
    setWindowTitle(title);
    if (limit >= 0)
        field_->setMaxLength(limit);
    field_->setText(initial);
    field_->selectAll();
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    prompt_->setBuddy(field_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(field_);
    layout->addWidget(buttons);
    setFixedHeight(sizeHint().height());
}

QString InputLineDialog::Text() const {
    return field_->text();
}

} // namespace lfb
