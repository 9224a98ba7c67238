#include "organizer/TopicListBox.h"

#include "platform/qt/AnsiText.h"
#include "store/JString.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace lfb {

TTopicListBox::TTopicListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("topicList"));
    setProperty("controlId", kControlId);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Long names scroll sideways rather than being cut.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QListWidget::itemDoubleClicked, this, &TTopicListBox::openRequested);
}

int TTopicListBox::AddName(const std::string& name) {
    // Binary search for the first item that sorts after `name`.
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (NameLess(name, NameAt(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    insertItem(lo, AnsiToQString(name));
    return lo;
}

void TTopicListBox::RemoveAt(int index) {
    delete takeItem(index);
}

int TTopicListBox::FindExact(const std::string& name) const {
    const QString text = AnsiToQString(name);
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == text)
            return i;
    return -1;
}

std::string TTopicListBox::NameAt(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? QStringToAnsi(it->text()) : std::string();
}

std::vector<int> TTopicListBox::SelectedIndices() const {
    std::vector<int> out;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        out.push_back(index.row());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TTopicListBox::SelectedNames() const {
    std::vector<std::string> out;
    for (int index : SelectedIndices())
        out.push_back(NameAt(index));
    return out;
}

int TTopicListBox::SelectedCount() const {
    return static_cast<int>(selectionModel()->selectedIndexes().size());
}

void TTopicListBox::ClearSelection() {
    clearSelection();
}

void TTopicListBox::Select(int index) {
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    setCurrentItem(it, QItemSelectionModel::Select);
    scrollToItem(it);
}

void TTopicListBox::SetRedraw(bool on) {
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void TTopicListBox::Redraw() {
    viewport()->update();
}

void TTopicListBox::PlaceIntegral(const QRect& rect) {
    const int row = std::max(1, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height());
    const int chrome = 2 * frameWidth() +
                       (horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0);
    const int lines = std::max(1, (rect.height() - chrome) / row);
    setGeometry(rect.x(), rect.y(), rect.width(), std::min(rect.height(), lines * row + chrome));
}

void TTopicListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit openRequested();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace lfb
