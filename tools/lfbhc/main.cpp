// lfbhc PROJECT.HPJ: compiles a help project into PROJECT.HLP beside it. Its messages go to
// standard output one a line ("Warning NNNN: ..." / "Error NNNN: ..."), as help-compiler
// logs are read; the exit status is 0 when the help file was written.
#include "helpcompiler/HelpCompiler.h"
#include "version/Version.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;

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

int UsageError(const std::string& text) {
    std::fprintf(stderr, "lfbhc: %s\nTry 'lfbhc --help'.\n", text.c_str());
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    std::string project;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (word == "--help" || word == "-h")) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : kExitErrors;
        } else if (!optionsEnded && word == "--version") {
            return lfb::PrintVersion("lfbhc") ? 0 : kExitErrors;
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            return UsageError("unknown option '" + word + "'");
        } else if (!project.empty()) {
            return UsageError("one project at a time");
        } else {
            project = word;
        }
    }
    if (project.empty())
        return UsageError("no project named");
    const lfb::hc::CompileResult result = lfb::hc::CompileProject(project);
    for (const lfb::hc::Diagnostic& d : result.diagnostics.all())
        std::printf("%s\n", lfb::hc::Diagnostics::format(d).c_str());
    std::fflush(stdout);
    return result.ok ? 0 : kExitErrors;
}
