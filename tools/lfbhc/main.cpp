// lfbhc PROJECT.HPJ: compiles a help project into PROJECT.HLP beside it. Its messages go to
// standard output one a line ("Warning NNNN: ..." / "Error NNNN: ..."), as help-compiler
// logs are read; the exit status is 0 when the help file was written.
#include "helpcompiler/CompilerCommandLine.h"
#include "helpcompiler/HelpCompiler.h"

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "Usage: lfbhc PROJECT.HPJ\n"
    "\n"
    "Compiles the WinHelp 3.1 project PROJECT.HPJ and the RTF topic files it names into\n"
    "PROJECT.HLP beside it. Warnings and errors go to standard output, one a line.\n"
    "Exit status: 0 when the help file was written, 1 when it was not, 2 for a mistake in\n"
    "the command line.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n";

} // namespace

int main(int argc, char** argv) {
    const lfb::hc::CompilerCommandLine line =
        lfb::hc::ReadCompilerCommandLine(argc, argv, "lfbhc", kUsage);
    if (line.exitNow)
        return *line.exitNow;
    const lfb::hc::CompileResult result = lfb::hc::CompileProject(line.project);
    for (const lfb::hc::Diagnostic& d : result.diagnostics.all())
        std::printf("%s\n", lfb::hc::Diagnostics::format(d).c_str());
    std::fflush(stdout);
    return result.ok ? 0 : lfb::hc::kCompilerExitErrors;
}
