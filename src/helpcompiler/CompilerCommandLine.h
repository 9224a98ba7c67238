#pragma once
// The command line the help compilers share ("lfbhc PROJECT.HPJ", "lfbchm PROJECT.HHP"): one
// project, -h/--help, --version, and "--" before a project whose name starts with "-".
#include <optional>
#include <string>

namespace lfb::hc {

inline constexpr int kCompilerExitErrors = 1; // nothing was written
inline constexpr int kCompilerExitUsage = 2;  // a mistake in the command line

struct CompilerCommandLine {
    std::string project;
    // Set when the program ends at once with this status: the help or the version was
    // printed, or the mistake was reported (on standard error, with a pointer to --help).
    std::optional<int> exitNow;
};

// Reads the arguments of `program`; `usage` is what --help prints.
CompilerCommandLine ReadCompilerCommandLine(int argc, char** argv, const char* program,
                                            const char* usage);

} // namespace lfb::hc
