#include "organizer/BitmapListBox.h"

#include "organizer/TopicListBoxModel.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace lfb {

namespace {
// Room after the widest text, so that its last letter is not against the border.
constexpr int kTextEndMargin = 4;
// The least room between the pictures of two lines.
constexpr int kPictureGap = 2;
} // namespace

// Draws one line: the picture, the text beside it, and the inversion of a selected line.
// Every line is as wide as the widest text or the visible width, whichever is more, so that a
// selection change repaints the whole inverted area.
class BitmapLineDelegate final : public QAbstractItemDelegate {
public:
    explicit BitmapLineDelegate(TBitmapListBox* list) : QAbstractItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const TopicListModel& lines = list_->Lines();
        const int row = index.row();
        if (row < 0 || row >= lines.Count())
            return;
        const QRect line = option.rect;
        painter->fillRect(line, option.palette.base());
        const QPixmap& picture = list_->ItemBitmap(lines.NameAt(row));
        if (!picture.isNull())
            painter->drawPixmap(
                line.topLeft(), picture,
                QRect(0, 0, TBitmapListBox::kPictureWidth, TBitmapListBox::kPictureHeight));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(list_->LineFont());
        // Drawn at a point, not in a rectangle: no line layout, and an ampersand is a letter
        // like any other.
        const QFontMetrics& metrics = option.fontMetrics;
        const int baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPoint(line.left() + TBitmapListBox::kTextOffset, baseline),
                          lines.TextAt(row));
        if (option.state & QStyle::State_Selected) {
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_Difference);
            painter->fillRect(line, Qt::white);
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const int textWidth =
            TBitmapListBox::kTextOffset + list_->Lines().MaxTextWidth() + kTextEndMargin;
        return {std::max(textWidth, list_->viewport()->width()), list_->LineHeight()};
    }

private:
    TBitmapListBox* list_;
};

TBitmapListBox::TBitmapListBox(QWidget* parent)
    : QListView(parent), model_(new TopicListModel(this)) {
    TakeFont();
    setModel(model_);
    setItemDelegate(new BitmapLineDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Long names scroll sideways rather than being cut.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    // Every line paints all of itself and paintEvent the rest: nothing is cleared first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

TBitmapListBox::~TBitmapListBox() = default;

int TBitmapListBox::Count() const {
    return model_->Count();
}

int TBitmapListBox::AddName(const std::string& name) {
    return model_->Insert(name, *advances_);
}

void TBitmapListBox::AddNames(std::vector<std::string> names) {
    model_->InsertAll(std::move(names), *advances_);
}

void TBitmapListBox::RemoveAll() {
    model_->RemoveAll();
}

void TBitmapListBox::RemoveAt(int index) {
    model_->Remove(index);
}

int TBitmapListBox::FindExact(const std::string& name) const {
    return model_->FindExact(name);
}

int TBitmapListBox::FindName(const std::string& name) const {
    return model_->FindName(name);
}

int TBitmapListBox::FindPrefix(const std::string& prefix) const {
    return model_->FindPrefix(prefix);
}

std::string TBitmapListBox::NameAt(int index) const {
    return index >= 0 && index < Count() ? model_->NameAt(index) : std::string();
}

std::vector<int> TBitmapListBox::SelectedIndices() const {
    std::vector<int> out;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            out.push_back(row);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TBitmapListBox::SelectedNames() const {
    std::vector<std::string> out;
    for (int index : SelectedIndices())
        out.push_back(NameAt(index));
    return out;
}

int TBitmapListBox::SelectedCount() const {
    int count = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        count += range.height();
    return count;
}

int TBitmapListBox::FirstSelected() const {
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void TBitmapListBox::ClearSelection() {
    // While drawing is off the view is not told: it would lay out the whole list to find
    // what to repaint, for every change. SetRedraw(true) repaints everything instead.
    const QSignalBlocker quiet(redraw_ ? nullptr : selectionModel());
    selectionModel()->clearSelection();
}

void TBitmapListBox::Select(int index) {
    const QModelIndex at = model_->index(index, 0);
    if (!at.isValid())
        return;
    if (!redraw_) {
        // Nor does a list that does not draw scroll; SetRedraw(true) catches up.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::Select);
        scrollPending_ = true;
        return;
    }
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::Select);
    scrollTo(at);
}

void TBitmapListBox::SetTopIndex(int index) {
    const QModelIndex at = model_->index(index, 0);
    if (at.isValid())
        scrollTo(at, QAbstractItemView::PositionAtTop);
}

void TBitmapListBox::SetRedraw(bool on) {
    redraw_ = on;
    // The lines alone: the frame and scroll bars still show how far the list has grown.
    viewport()->setUpdatesEnabled(on);
    if (!on)
        return;
    if (scrollPending_) {
        scrollPending_ = false;
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    }
    viewport()->update();
}

void TBitmapListBox::Redraw() {
    viewport()->update();
}

QRect TBitmapListBox::LineRect(int index) const {
    return visualRect(model_->index(index, 0));
}

void TBitmapListBox::TakeFont() {
    // Names are drawn without kerning or ligatures, as the advance table measures them, and
    // without the cost of shaping every line each time it is drawn.
    lineFont_ = font();
    lineFont_.setStyleStrategy(QFont::PreferNoShaping);
    advances_ = std::make_unique<AdvanceTable>(QFontMetrics(lineFont_));
    advances_->SetEncoding(encoding_);
}

void TBitmapListBox::SetEncoding(TextEncoding encoding) {
    if (encoding == encoding_)
        return;
    encoding_ = encoding;
    advances_->SetEncoding(encoding);
    model_->SetEncoding(encoding);
    model_->Remeasure(*advances_);
    scheduleDelayedItemsLayout();
    Redraw();
}

int TBitmapListBox::LineHeight() const {
    // The font's line spacing, and never so little that the pictures of two lines touch.
    return std::max(fontMetrics().lineSpacing(), kPictureHeight + kPictureGap);
}

void TBitmapListBox::PlaceIntegral(const QRect& rect) {
    const int chrome = 2 * frameWidth() +
                       (horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0);
    const int lines = std::max(1, (rect.height() - chrome) / LineHeight());
    setGeometry(rect.x(), rect.y(), rect.width(),
                std::min(rect.height(), lines * LineHeight() + chrome));
}

void TBitmapListBox::paintEvent(QPaintEvent* event) {
    // The part of the list below its last line.
    const int count = Count();
    const int linesEnd = count > 0 ? LineRect(count - 1).bottom() + 1 : 0;
    const QRect below =
        event->rect() & QRect(0, linesEnd, viewport()->width(), viewport()->height());
    if (!below.isEmpty()) {
        QPainter painter(viewport());
        painter.fillRect(below, palette().brush(QPalette::Base));
    }
    QListView::paintEvent(event);
}

void TBitmapListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        TakeFont();
        model_->Remeasure(*advances_);
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

void TBitmapListBox::resizeEvent(QResizeEvent* event) {
    // Lines are as wide as the list: a new width is a new line size.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
    QListView::resizeEvent(event);
}

} // namespace lfb
