#include "organizer/OrganizerFactory.h"

#include "organizer/Organizer.h"

#include <new>

namespace lfb {

MdiChildInterface* MakeOrganizer(const std::string& name, const std::string& workDir,
                                 TOrganizerFrame* frame) {
    try {
        return new TOrganizer(name, workDir, frame, name);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace lfb
