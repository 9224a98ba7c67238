#include "organizer/TopicListBox.h"

#include "organizer/Organizer.h"
#include "organizer/TopicDropTarget.h"
#include "organizer/TopicListBoxDrop.h"
#include "resources/Images.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>

namespace lfb {

namespace {

struct SharedImages {
    QPixmap unopen = LoadBitmap(TTopicListBox::kUnopenPicture);
    QPixmap open = LoadBitmap(TTopicListBox::kOpenPicture);
    QCursor oneTopic = LoadCursor(TTopicListBox::kOneTopicCursor);
    QCursor topics = LoadCursor(TTopicListBox::kTopicsCursor);
};

std::unique_ptr<SharedImages> sharedImages;
int liveLists = 0;

} // namespace

TTopicListBox::TTopicListBox(QWidget* parent) : TBitmapListBox(parent) {
    if (liveLists++ == 0)
        sharedImages = std::make_unique<SharedImages>();
    setObjectName(QStringLiteral("topicList"));
    setProperty("controlId", kControlId);
    connect(this, &QAbstractItemView::doubleClicked, this, &TTopicListBox::openRequested);
}

TTopicListBox::~TTopicListBox() {
    if (dragging_)
        EndDrag();
    if (--liveLists == 0)
        sharedImages.reset();
}

bool TTopicListBox::SharedImagesLoaded() {
    return sharedImages != nullptr;
}

const QCursor& TTopicListBox::DragCursor(bool severalTopics) {
    return severalTopics ? sharedImages->topics : sharedImages->oneTopic;
}

TOrganizer* TTopicListBox::Organizer() const {
    return qobject_cast<TOrganizer*>(parentWidget());
}

const QPixmap& TTopicListBox::ItemBitmap(const std::string& text) const {
    TOrganizer* organizer = Organizer();
    return organizer && organizer->IsTopicOpen(text) ? sharedImages->open : sharedImages->unopen;
}

// --- Mouse ---------------------------------------------------------------------------------

void TTopicListBox::PassClick(QPoint pos, Qt::KeyboardModifiers modifiers) {
    const QPointF global = viewport()->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    TBitmapListBox::mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton,
                        Qt::NoButton, modifiers);
    TBitmapListBox::mouseReleaseEvent(&release);
}

void TTopicListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_) {
        TBitmapListBox::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    pressModifiers_ = event->modifiers();
    clickPending_ = at.isValid() &&
                    !(pressModifiers_ & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                    selectionModel()->isSelected(at) && SelectedCount() > 1;
    if (!clickPending_)
        PassClick(pos, pressModifiers_);
    if (SelectedCount() == 0)
        return;
    dragStart_ = pos;
    captured_ = true;
    event->accept();
}

void TTopicListBox::mouseMoveEvent(QMouseEvent* event) {
    // The list's own move handling would extend the selection: it never sees a move.
    event->accept();
    if (dragging_ || !captured_)
        return;
    const QPoint moved = event->position().toPoint() - dragStart_;
    if (std::abs(moved.x()) > kDragSlopX || std::abs(moved.y()) > kDragSlopY)
        BeginDrag();
}

void TTopicListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !captured_) {
        TBitmapListBox::mouseReleaseEvent(event);
        return;
    }
    captured_ = false;
    if (!dragging_) {
        if (clickPending_)
            PassClick(dragStart_, pressModifiers_);
        else
            TBitmapListBox::mouseReleaseEvent(event);
        clickPending_ = false;
        return;
    }
    clickPending_ = false;
    EndDrag();
    DropAt(event->globalPosition().toPoint());
}

void TTopicListBox::BeginDrag() {
    QGuiApplication::setOverrideCursor(DragCursor(SelectedCount() > 1));
    dragging_ = true;
}

void TTopicListBox::EndDrag() {
    dragging_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void TTopicListBox::DropAt(const QPoint& global) {
    TopicDropTarget* target = DropTargetAt(global);
    // A list without an Organizer is its own source: nothing of it takes its drops.
    const TOrganizer* own = Organizer();
    if (!target || (own && target == static_cast<const TopicDropTarget*>(own)))
        return;
    if (SelectedCount() == 0)
        return;
    // The receiver runs to its end, boxes and dialogs included, before the release returns.
    target->DropTopics(*this);
}

// --- Keyboard ------------------------------------------------------------------------------

void TTopicListBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        NotifyDoubleClick();
        return;
    }
    if (key == Qt::Key_Space) {
        event->accept();
        return;
    }
    const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        TBitmapListBox::keyPressEvent(event);
        return;
    }
    // With several lines selected an arrow starts afresh from the caret.
    if ((up || down) && SelectedCount() > 1)
        ClearSelection();
    const int first = FirstSelected();
    if (first >= 0 && ((up && first == 0) || (down && first == Count() - 1))) {
        event->accept();
        return;
    }
    TBitmapListBox::keyPressEvent(event);
    // An arrow that could not move the caret (it stood at that end already) still selects
    // the caret's line, so that clearing several lines never leaves none.
    if ((up || down) && !(modifiers & Qt::ControlModifier) && SelectedCount() == 0 &&
        currentIndex().isValid())
        Select(currentIndex().row());
}

} // namespace lfb
