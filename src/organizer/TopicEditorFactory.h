#pragma once
// How an Organizer opens topic editors without depending on the editor's code: it is given a
// factory when it is made. Open editors are found through the frame's OpenTopicRegistry,
// by the topic's work path.
#include <functional>
#include <string>

namespace lfb {

class MdiChildInterface;
class TOrganizer;
class TOrganizerFrame;

struct TopicEditorRequest {
    TOrganizer* organizer = nullptr; // the notebook the topic belongs to
    TOrganizerFrame* frame = nullptr;
    std::string topicName;
    std::string caption; // the shortened topic name
    std::string workPath;
    bool wordWrap = false;
    bool autoIndent = true;
};

// Makes a topic editor for the request, not yet shown (the Organizer shows it through the
// frame's MakePendingChild), which gives the work path as its RegistryName. nullptr when it
// cannot be made; the factory has reported why.
using TopicEditorFactory = std::function<MdiChildInterface*(const TopicEditorRequest&)>;

} // namespace lfb
