#pragma once
// Finding a help file named without its folder, or with letter case that differs from the
// file on disk (help files were written for a file system that ignores case).
#include <optional>
#include <string>
#include <vector>

namespace lfb::helpview {

// `name` itself when it exists; else, when it names no folder, the file of that name
// (compared without regard to case) in the first of `folders` that has one.
std::optional<std::string> locateHelpFile(const std::string& name,
                                          const std::vector<std::string>& folders);

} // namespace lfb::helpview
