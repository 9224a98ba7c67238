#pragma once
// The Organizer factory the application hands to the frame, so that the shell does not
// depend on the Organizer.
#include "organizer/TopicEditorFactory.h"
#include "shell/FrameWindows.h"

namespace lfb {

// Makes Organizers (nullptr when one cannot be made) that open their topics in editors made
// by `editors`.
OrganizerFactory OrganizerFactoryFor(TopicEditorFactory editors);

} // namespace lfb
