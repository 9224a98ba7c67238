#pragma once
// How an Organizer opens topic editors without depending on the editor's code: the editing
// layer registers a factory at start-up. Open editors are found through OpenTopicRegistry,
// which maps a topic's work path to its editor, always kept as an MdiChildInterface*.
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
// frame's MakePendingChild). The editor registers itself in OpenTopicRegistry (use
// RegisterTopicEditor) and leaves it when destroyed. nullptr when it cannot be made; the
// factory has reported why.
using TopicEditorFactory = std::function<MdiChildInterface*(const TopicEditorRequest&)>;

// Installs the factory (an empty one: opening a topic does nothing).
void SetTopicEditorFactory(TopicEditorFactory factory);
const TopicEditorFactory& GetTopicEditorFactory();

// OpenTopicRegistry with its value type spelled out.
MdiChildInterface* TopicEditorAt(const std::string& workPath);
bool RegisterTopicEditor(const std::string& workPath, MdiChildInterface* editor);
// Removes the entry only while it still names `editor`: an editor destroyed late must not
// take a newer editor of the same topic out of the registry.
void UnregisterTopicEditor(const std::string& workPath, const MdiChildInterface* editor);

} // namespace lfb
