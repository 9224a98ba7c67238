#pragma once
// The folders where the program keeps what belongs to the user and no one else: runtime
// things (the single-instance socket) under $XDG_RUNTIME_DIR, and state that must outlive a
// crash (work areas) under $XDG_STATE_HOME. Each is a "leafbooks" folder of mode 0700 that
// the user owns; a folder that is not (a link, another user's, open to others) is refused,
// never used.
#include <optional>
#include <string>

namespace lfb {

// $XDG_RUNTIME_DIR/leafbooks; without XDG_RUNTIME_DIR, $TMPDIR (or /tmp)/leafbooks-UID.
std::optional<std::string> RuntimeFolder();

// $XDG_STATE_HOME/leafbooks; without XDG_STATE_HOME, $HOME/.local/state/leafbooks.
std::optional<std::string> StateFolder();

// Makes `path` (and missing parents, 0700) unless it exists, then checks that it is a folder
// of this user that nobody else may enter. False when it cannot be made or is not such.
bool MakePrivateFolder(const std::string& path);

} // namespace lfb
