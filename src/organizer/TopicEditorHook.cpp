#include "organizer/TopicEditorHook.h"

#include "shell/MdiChild.h"
#include "store/TopicDictionary.h"

namespace lfb {

namespace {
TopicEditorFactory& factory() {
    static TopicEditorFactory f;
    return f;
}
} // namespace

void SetTopicEditorFactory(TopicEditorFactory f) {
    factory() = std::move(f);
}

const TopicEditorFactory& GetTopicEditorFactory() {
    return factory();
}

MdiChildInterface* TopicEditorAt(const std::string& workPath) {
    return OpenTopicRegistry.LookupAs<MdiChildInterface>(workPath);
}

bool RegisterTopicEditor(const std::string& workPath, MdiChildInterface* editor) {
    return OpenTopicRegistry.Register(workPath, editor);
}

void UnregisterTopicEditor(const std::string& workPath, const MdiChildInterface* editor) {
    if (TopicEditorAt(workPath) == editor)
        OpenTopicRegistry.Unregister(workPath);
}

} // namespace lfb
