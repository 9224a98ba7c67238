#include "app/Windows.h"

#include "dialogs/AboutDialog.h"
#include "editing/TextViewWindow.h"
#include "editing/TopicEditor.h"
#include "organizer/OrganizerFactory.h"

namespace lfb::app {

std::unique_ptr<QDialog> MakeAboutBox(QWidget* parent, bool startup) {
    auto box =
        std::make_unique<TAboutDialog>(parent, startup ? AboutMode::Startup : AboutMode::Menu);
    if (!box->IsValid())
        return nullptr;
    return box;
}

FrameWindows ProgramWindows() {
    return {.organizer = OrganizerFactoryFor(&MakeTopicEditor),
            .aboutBox = &MakeAboutBox,
            .textViewer = &ViewTextFile};
}

} // namespace lfb::app
