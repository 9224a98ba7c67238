#pragma once
// The command line of leafbooks: --help and --version are answered before Qt starts (they
// need no display); after Qt has taken its own options, what is left is at most one file.
#include <optional>
#include <string>

namespace lfb::app {

inline constexpr int kExitUsage = 2;

// The exit status when the command line asked for --help or --version (answered on standard
// output), or nothing when the program is to run.
std::optional<int> AnswerInformationOptions(int argc, char** argv);

struct FileArgument {
    bool ok = true;   // false: a mistake, reported on standard error (exit kExitUsage)
    std::string file; // absolute, or empty when none was named
};
// The file (a notebook or a help file) named by the arguments Qt left in argv once it took
// its own options (the program's name first), made absolute and canonical: the file dialogs
// change the current directory later, and a notebook must still be saved where it was read
// from. The name stays the file system's bytes, whatever their encoding (not through QString,
// which would turn a name that is not UTF-8 into another).
FileArgument ParseFileArgument(int argc, char** argv);

} // namespace lfb::app
