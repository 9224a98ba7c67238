/*
 * Shows rows of text in a flat list under a caption and reports the index of an activated row
 * through placeChosen. The constructor builds the widgets and one of two button sets; rows then
 * arrive all at once through SetRows or in batches through AddRows, which appends to those
 * present. Only the cell texts are kept here, so a caller that needs more about a row must hold it
 * in the same order.
 */
#include "links/qt/TopicPlacesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lfb {

namespace {
// Counted in average character widths and line heights, so the list's minimum size follows the
// dialog's font.
constexpr int kListWidthChars = 96;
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
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit placeChosen(list_->indexOfTopLevelItem(item)); });

    if (buttons == Buttons::Close) {
        buttons_->addButton(QDialogButtonBox::Close);
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    } else {
        // continue_ is set only in this mode; for a plain list it stays null, and showEvent then
        // leaves the focus alone.
        continue_ = buttons_->addButton(continueText, QDialogButtonBox::AcceptRole);
        continue_->setDefault(true);
        buttons_->addButton(QDialogButtonBox::Cancel);
        connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons_);
}

void TopicPlacesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (continue_)
        continue_->setFocus();
}

void TopicPlacesDialog::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

// Clearing deletes the items and leaves no current one, so the next AddRows makes the first row
// current again.
void TopicPlacesDialog::ClearRows() {
    list_->clear();
}

void TopicPlacesDialog::SetRows(const std::vector<QStringList>& rows) {
    ClearRows();
    AddRows(rows);
}

// Every column but the last as wide as what it shows; the last takes the rest. The first
// row becomes the current one, so Enter chooses it.
void TopicPlacesDialog::AddRows(const std::vector<QStringList>& rows) {
    if (rows.empty())
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const QStringList& cells : rows) {
        auto* item = new QTreeWidgetItem(cells);
        // Columns between the first and the last are right-aligned: of three cells only cell 1, of
        // two none.
        for (int c = 1; c + 1 < cells.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    list_->addTopLevelItems(items);
    for (int c = 0; c + 1 < list_->columnCount(); ++c)
        list_->resizeColumnToContents(c);
    // A later batch keeps the row the user has moved to. Row 0 exists here because empty input
    // returned early.
    if (!list_->currentItem())
        list_->setCurrentItem(list_->topLevelItem(0));
}

int TopicPlacesDialog::RowCount() const {
    return list_->topLevelItemCount();
}

} // namespace lfb
