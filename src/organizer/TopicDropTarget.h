#pragma once
// The receiving end of a drag of topics out of an Organizer's topic list. The dragging list
// finds the widget under the pointer, walks up its parents to the first TopicDropTarget and
// calls DropTopics before its own release handling returns. The source list, its selection
// and its Organizer (the list's parent) are valid and unchanged for the duration of the call
// only. The target gives all feedback itself; the list ignores what it does.
namespace lfb {

class TTopicListBox;

class TopicDropTarget {
public:
    virtual ~TopicDropTarget() = default;
    virtual void DropTopics(TTopicListBox& source) = 0;
};

} // namespace lfb
