#include "helpcompiler/CompilerCommandLine.h"

#include "version/Version.h"

#include <cstdio>

namespace lfb::hc {
namespace {

int UsageError(const char* program, const std::string& text) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, text.c_str(), program);
    return kCompilerExitUsage;
}

} // namespace

CompilerCommandLine ReadCompilerCommandLine(int argc, char** argv, const char* program,
                                            const char* usage) {
    CompilerCommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (word == "--help" || word == "-h")) {
            std::fputs(usage, stdout);
            line.exitNow = std::fflush(stdout) == 0 ? 0 : kCompilerExitErrors;
            return line;
        } else if (!optionsEnded && word == "--version") {
            line.exitNow = PrintVersion(program) ? 0 : kCompilerExitErrors;
            return line;
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            line.exitNow = UsageError(program, "unknown option '" + word + "'");
            return line;
        } else if (!line.project.empty()) {
            line.exitNow = UsageError(program, "one project at a time");
            return line;
        } else {
            line.project = word;
        }
    }
    if (line.project.empty())
        line.exitNow = UsageError(program, "no project named");
    return line;
}

} // namespace lfb::hc
