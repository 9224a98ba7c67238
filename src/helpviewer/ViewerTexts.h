#pragma once
// The viewer's own messages (printf formats for ShowError).

namespace lfb::helpview {

inline constexpr const char* kCannotFindHelpFile = "Cannot find the help file %s.";
inline constexpr const char* kCannotReadHelpFile = "Cannot read the help file %s: %s.";
inline constexpr const char* kNoSuchTopic = "The help topic does not exist.";
inline constexpr const char* kCannotStartViewer = "Cannot start the help viewer %s.";

} // namespace lfb::helpview
