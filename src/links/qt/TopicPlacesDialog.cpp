#include "links/qt/TopicPlacesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lfb {

namespace {
constexpr int kListWidthChars = 72;
constexpr int kListLines = 14;
} // namespace

TopicPlacesDialog::TopicPlacesDialog(QWidget* owner, const QString& title, const QString& caption,
                                     const QStringList& headers, Buttons buttons,
                                     const QString& continueText)
    : QDialog(owner), caption_(new QLabel(caption, this)), list_(new QTreeWidget(this)),
      buttons_(new QDialogButtonBox(this)) {
    setWindowTitle(title);
    caption_->setWordWrap(true);
    list_->setColumnCount(static_cast<int>(headers.size()));
    list_->setHeaderLabels(headers);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(true);
    const QFontMetrics metrics = fontMetrics();
    list_->setMinimumSize(metrics.averageCharWidth() * kListWidthChars,
                          metrics.height() * kListLines);
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        emit placeChosen(list_->indexOfTopLevelItem(item));
    });

    if (buttons == Buttons::Close) {
        buttons_->addButton(QDialogButtonBox::Close);
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    } else {
        buttons_->addButton(continueText, QDialogButtonBox::AcceptRole);
        buttons_->addButton(QDialogButtonBox::Cancel);
        connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons_);
}

void TopicPlacesDialog::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

void TopicPlacesDialog::ClearRows() {
    list_->clear();
}

void TopicPlacesDialog::SetRows(const std::vector<QStringList>& rows) {
    ClearRows();
    AddRows(rows);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    for (int c = 0; c + 1 < list_->columnCount(); ++c)
        list_->resizeColumnToContents(c);
}

void TopicPlacesDialog::AddRows(const std::vector<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const QStringList& cells : rows)
        items.append(new QTreeWidgetItem(cells));
    list_->addTopLevelItems(items);
}

int TopicPlacesDialog::RowCount() const {
    return list_->topLevelItemCount();
}

} // namespace lfb
