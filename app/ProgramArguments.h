#pragma once
// The command line of leafbooks: --help and --version are answered before Qt starts (they
// need no display); after Qt has taken its own options, what is left is at most one notebook.
#include <QStringList>

#include <optional>
#include <string>

namespace lfb::app {

inline constexpr int kExitUsage = 2;

// The exit status when the command line asked for --help or --version (answered on standard
// output), or nothing when the program is to run.
std::optional<int> AnswerInformationOptions(int argc, char** argv);

struct NotebookArgument {
    bool ok = true;       // false: a mistake, reported on standard error (exit kExitUsage)
    std::string notebook; // absolute, or empty when none was named
};
// The notebook named by Qt's remaining arguments (the program's name first), made absolute:
// the file dialogs change the current directory later, and the notebook must still be saved
// where it was read from.
NotebookArgument ParseNotebookArgument(const QStringList& arguments);

} // namespace lfb::app
