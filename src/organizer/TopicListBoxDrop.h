#pragma once
// Where dragged topics land: the widget under the pointer stands for the first of itself and
// its parents, inside its own window, that takes topic drops (an Organizer, whose list and
// other controls stand for it; a topic editor, whose edit control stands for it). Text
// viewers, the frame and the MDI client take none.
class QPoint;
class QWidget;

namespace lfb {

class TopicDropTarget;

// The drop target `widget` stands for, or nullptr.
TopicDropTarget* DropTargetOf(QWidget* widget);
// The drop target under the screen point `global`, or nullptr.
TopicDropTarget* DropTargetAt(const QPoint& global);

} // namespace lfb
