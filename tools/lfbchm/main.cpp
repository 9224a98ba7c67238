// lfbchm PROJECT.HHP: compiles an HTML Help project into PROJECT.CHM beside it. Its messages
// go to standard output one a line ("Warning NNNN: ..." / "Error NNNN: ..."), as lfbhc's do,
// then a line with the compiled file's size against the pages'; the exit status is 0 when the
// file was written.
#include "chmcompiler/ChmCompiler.h"
#include "helpcompiler/CompilerCommandLine.h"

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "Usage: lfbchm PROJECT.HHP\n"
    "\n"
    "Compiles the HTML Help project PROJECT.HHP, its contents and index files and the pages\n"
    "it names into PROJECT.CHM beside it, the pages compressed with LZX. Warnings and errors\n"
    "go to standard output, one a line, then the compiled file's size against the pages'.\n"
    "Exit status: 0 when the compiled file was written, 1 when it was not, 2 for a mistake in\n"
    "the command line.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n";

} // namespace

int main(int argc, char** argv) {
    const lfb::hc::CompilerCommandLine line =
        lfb::hc::ReadCompilerCommandLine(argc, argv, "lfbchm", kUsage);
    if (line.exitNow)
        return *line.exitNow;
    const lfb::chm::ChmResult result = lfb::chm::CompileChmProject(line.project);
    for (const lfb::hc::Diagnostic& d : result.diagnostics.all())
        std::printf("%s\n", lfb::hc::Diagnostics::format(d).c_str());
    if (result.ok) {
        const unsigned long long percent =
            result.pageBytes == 0 ? 0 : (result.fileBytes * 100 + result.pageBytes / 2) / result.pageBytes;
        std::printf("%s: %llu bytes from %llu bytes of pages (%llu%%).\n",
                    result.helpFile.string().c_str(),
                    static_cast<unsigned long long>(result.fileBytes),
                    static_cast<unsigned long long>(result.pageBytes), percent);
    }
    std::fflush(stdout);
    return result.ok ? 0 : lfb::hc::kCompilerExitErrors;
}
