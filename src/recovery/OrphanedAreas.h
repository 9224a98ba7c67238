#pragma once
// Work areas left by a program that ended without closing its notebooks (killed, crashed,
// or ended by a signal, which keeps them on purpose): found at the next start, offered back,
// adopted by a new window or discarded. An area whose owner still runs is never touched.
#include "recovery/WorkAreaRecord.h"

#include <ctime>
#include <string>
#include <vector>

namespace lfb {

struct OrphanedArea {
    std::string workDir;
    WorkAreaRecord record;
    int unsavedTopics = 0; // topics whose editor text was not saved
    std::time_t lastChange = 0;
    // Anything the notebook file does not hold: the notebook was changed, an editor had
    // unsaved text, or a work file changed after the record was written.
    bool hasChanges = false;
};

// The areas in the work-area folder (StateFolder()) whose owner is gone, oldest first.
std::vector<OrphanedArea> FindOrphanedAreas();
// Removes the area with everything in it.
void DiscardArea(const std::string& workDir);
// Fills the empty `book` from the area: its topics and flags as recorded, each unsaved
// editor text moved into the topic's work file, and the topics that had no work file yet from
// the notebook file. The notebook is marked changed. False (reported) when the notebook file
// those topics are in cannot be read: the area stays as it is.
bool AdoptArea(const OrphanedArea& area, Notebook& book);

} // namespace lfb
