#pragma once
// The frame makes Organizers through this factory (registered at start-up with
// TOrganizerFrame::SetOrganizerFactory), so the shell does not depend on the Organizer.
#include <string>

namespace lfb {

class MdiChildInterface;
class TOrganizerFrame;

// An Organizer for the notebook `name` (a path, or "Untitled") and its work directory, with
// `name` as its caption; nullptr when it cannot be made.
MdiChildInterface* MakeOrganizer(const std::string& name, const std::string& workDir,
                                 TOrganizerFrame* frame);

} // namespace lfb
