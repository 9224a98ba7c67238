// lfbhc PROJECT.HPJ: compiles a help project into PROJECT.HLP beside it. Its messages go to
// standard output one a line ("Warning NNNN: ..." / "Error NNNN: ..."), as help-compiler
// logs are read; the exit status is 0 when the help file was written.
#include "helpcompiler/HelpCompiler.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: lfbhc PROJECT.HPJ\n");
        return kExitUsage;
    }
    const lfb::hc::CompileResult result = lfb::hc::CompileProject(argv[1]);
    for (const lfb::hc::Diagnostic& d : result.diagnostics.all())
        std::printf("%s\n", lfb::hc::Diagnostics::format(d).c_str());
    std::fflush(stdout);
    return result.ok ? 0 : kExitErrors;
}
