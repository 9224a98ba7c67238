#include "app/ProgramArguments.h"

#include "version/Version.h"

#include <cstdio>
#include <filesystem>

namespace lfb::app {

namespace {

constexpr const char* kUsage =
    "Usage: leafbooks [FILE]\n"
    "\n"
    "Starts the LeafBooks topic organizer and opens the notebook FILE (an .LFB file), if one\n"
    "is named, after the start-up picture. When LeafBooks already runs on this desktop, that\n"
    "program comes to the front and opens the notebook instead, and this one ends with\n"
    "status 1. A WinHelp file opens in the help viewer alone.\n"
    "Qt's own options (such as -platform or -style) are taken as well.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "  --          take what follows as the file, even if it begins with '-'\n"
    "\n"
    "The keys, files and environment variables are in the manual page leafbooks(1).\n";

bool Flushed() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

bool UsageError(const std::string& text) {
    std::fprintf(stderr, "leafbooks: %s\nTry 'leafbooks --help'.\n", text.c_str());
    return false;
}

} // namespace

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        if (word == "--help" || word == "-h") {
            std::fputs(kUsage, stdout);
            return Flushed() ? 0 : 1;
        }
        if (word == "--version")
            return PrintVersion("leafbooks") ? 0 : 1;
    }
    return std::nullopt;
}

FileArgument ParseFileArgument(int argc, char** argv) {
    FileArgument result;
    bool optionsEnded = false, named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            result.ok = UsageError("unknown option '" + word + "'");
            return result;
        }
        if (word.empty())
            continue; // as no name at all
        if (named) {
            result.ok = UsageError("only one file can be named");
            return result;
        }
        named = true;
        const std::filesystem::path path(word);
        std::error_code ec;
        // Without "." and ".." (the caption shows it), and through links to the file itself,
        // so that a save replaces the file rather than the link.
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        if (ec)
            full = path;
        else if (const auto canonical = std::filesystem::weakly_canonical(full, ec); !ec)
            full = canonical;
        result.file = full.string();
    }
    return result;
}

} // namespace lfb::app
