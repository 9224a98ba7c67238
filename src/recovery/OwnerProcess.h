#pragma once
// Which running process owns something left on disk: its id and its start time, so that a
// process id the system gave again to another program does not pass for the owner.
#include <string>

namespace lfb {

// "PID STARTTIME" of this process.
std::string OwnerToken();
// True while the process that wrote `token` still runs. A token that cannot be read counts
// as alive: what it owns is never taken away on a guess.
bool OwnerAlive(const std::string& token);

} // namespace lfb
