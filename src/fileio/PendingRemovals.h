#pragma once
// Removing files that are no longer needed without making the caller wait for the kernel to
// free them. Deleting a large file (an older backup a save set aside) takes as long as
// freeing its blocks; nothing depends on it being gone at once, so one background thread
// removes such files in order. A crash before that leaves the hidden file, which
// RemoveLeftTemporaries takes away once its process is gone.
#include <string>

namespace lfb {

// Queues `path` for removal on the background thread; removes it at once when no thread can
// be started.
void RemoveLater(std::string path);

// Returns once every file queued so far is removed. The queue is emptied when the program
// exits.
void WaitForPendingRemovals();
// Returns once no file queued in `folder` (spelled as it was queued: "folder/name") is left.
// A replacement waits for its own folder before it starts, never for another one: the recovery
// record written just after a save does not wait for the notebook's older backup to be freed.
void WaitForPendingRemovalsIn(const std::string& folder);

} // namespace lfb
