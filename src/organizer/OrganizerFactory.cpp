#include "organizer/OrganizerFactory.h"

#include "organizer/Organizer.h"

#include <new>

namespace lfb {

OrganizerFactory OrganizerFactoryFor(TopicEditorFactory editors) {
    return [editors = std::move(editors)](const std::string& name, const std::string& workDir,
                                          TOrganizerFrame* frame) -> MdiChildInterface* {
        try {
            return new TOrganizer(name, workDir, frame, name, editors);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    };
}

} // namespace lfb
