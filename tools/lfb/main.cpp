// lfb: the LeafBooks command-line tool. Parses the command line, installs the console Ui
// (messages on standard error, questions answered by --yes or --no) and runs one command.
#include "CommandLine.h"
#include "TerminalText.h"

#include "platform/ConsoleUi.h"
#include "version/Version.h"

#include <csignal>
#include <cstdio>

namespace lfb::tool {

namespace {

// The commands in the order the help lists them. A new command defines its table in its own
// source file, declares it in Commands.h and adds it here and to CMakeLists.txt (and to the
// manual page, which a test keeps in step with the help).
const Command* const kCommands[] = {
    &kListCommand,  &kShowCommand,     &kAddCommand,      &kImportCommand, &kMergeCommand,
    &kGrepCommand,  &kLinksCommand,    &kCheckCommand,    &kRenameCommand, &kHelpCommand,
    &kPrintCommand, &kTextconvCommand, &kGitSetupCommand, &kMerge3Command, &kConvertCommand,
};

bool Flushed(std::FILE* out) {
    return std::fflush(out) == 0 && !std::ferror(out);
}

} // namespace

int Main(int argc, char** argv) {
    UseLocaleEncoding();
    const auto parsed = ParseCommandLine(argc, argv, kCommands);
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        if (parsed->command)
            PrintCommandHelp(stdout, *parsed->command);
        else
            PrintUsage(stdout, kCommands);
        return Flushed(stdout) ? kExitSuccess : kExitFailure;
    }
    if (parsed->version)
        return PrintVersion("lfb") ? kExitSuccess : kExitFailure;
    if (!parsed->command) {
        PrintUsage(stderr, kCommands);
        return kExitUsage;
    }
    if (!CheckOperands(*parsed->command, parsed->line))
        return kExitUsage;
    // A closed output pipe shows as a failed write (and exit status 1), not as a signal that
    // would end the program before its work area is removed.
    std::signal(SIGPIPE, SIG_IGN);
    const TerminalText terminal = TerminalText::For(parsed->line);
    ConsoleUi console(parsed->policy, stderr,
                      [terminal](std::string_view text) { return terminal.messageToTerminal(text); });
    installUi(&console);
    const int status = parsed->command->run(parsed->line);
    installUi(nullptr);
    return status;
}

} // namespace lfb::tool

int main(int argc, char** argv) {
    return lfb::tool::Main(argc, argv);
}
