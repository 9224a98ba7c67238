#pragma once
// The Organizer's list of topic names. Each line shows an open note for a topic that is being
// edited and a closed note for the others. Enter opens the selected topic as a double click
// does; the selected topics can be dragged onto another Organizer (to copy them) or onto a
// topic editor (to insert a jump or reference). The pictures and the two drag cursors are
// shared by all topic lists: made with the first, released with the last.
#include "organizer/BitmapListBox.h"

#include <QPoint>

class QCursor;

namespace lfb {

class TOrganizer;

class TTopicListBox : public TBitmapListBox {
    Q_OBJECT
public:
    static constexpr int kControlId = 101;
    // A drag begins once the pointer is more than this far from the press point.
    static constexpr int kDragSlopX = 20;
    static constexpr int kDragSlopY = 10;
    static constexpr const char* kUnopenPicture = "UNOPEN_NOTE";
    static constexpr const char* kOpenPicture = "OPEN_NOTE";
    static constexpr const char* kOneTopicCursor = "NOTE_CURSOR";
    static constexpr const char* kTopicsCursor = "MULTNOTE_CURSOR";

    explicit TTopicListBox(QWidget* parent);
    ~TTopicListBox() override;

    // The open note while the Organizer has an editor on the topic, else the closed one.
    const QPixmap& ItemBitmap(const std::string& text) const override;
    // The Organizer the list belongs to (its parent), or nullptr.
    TOrganizer* Organizer() const;

    // Tells the Organizer that the list was double-clicked (it opens the selected topic).
    void NotifyDoubleClick() { emit openRequested(); }

    bool IsCaptured() const { return captured_; }
    bool IsDragging() const { return dragging_; }

    // The shared pictures and cursors exist (some topic list exists).
    static bool SharedImagesLoaded();
    // The cursor shown while one topic, or several, are dragged (needs a live list).
    static const QCursor& DragCursor(bool severalTopics);

signals:
    // A double click on a line, Enter in the list, or NotifyDoubleClick.
    void openRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The list's own click at `pos`: a press and at once its release, so that the list never
    // tracks the pointer (dragging never extends the selection).
    void PassClick(QPoint pos, Qt::KeyboardModifiers modifiers);
    void BeginDrag();
    void EndDrag();
    void DropAt(const QPoint& global);

    QPoint dragStart_;
    bool dragging_ = false;
    bool captured_ = false;
    // The press fell on one of several selected lines: the selection is kept for a drag and
    // becomes that line alone if the button comes up without one.
    bool clickPending_ = false;
    Qt::KeyboardModifiers pressModifiers_;
};

} // namespace lfb
