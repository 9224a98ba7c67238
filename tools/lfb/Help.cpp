// lfb help: the files of a help project written from a notebook, through the same writers as
// the program's Create Help, without running a compiler.
#include "Commands.h"
#include "NotebookSession.h"

#include "helpgen/HelpGeneration.h"
#include "messages/Messages.h"

#include <cstdio>
#include <filesystem>

namespace lfb::tool {

namespace {

// A value as the settings dialog would take it: cut to the field's width, trailing blanks gone.
std::string FieldValue(const std::string* value, std::size_t fieldSize) {
    std::string text = value ? value->substr(0, fieldSize - 1) : std::string();
    return TrimRight(text);
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

} // namespace

int RunHelp(const CommandLine& line) {
    HelpSettings settings;
    settings.title = FieldValue(line.value("--title"), HelpSettings::kTitleSize);
    settings.copyright = FieldValue(line.value("--copyright"), HelpSettings::kCopyrightSize);
    if (line.flag("--fixed")) {
        settings.proportional = 0;
        settings.fixed = 1;
    }
    settings.compress = line.flag("--no-compress") ? 0 : 1;
    settings.cHeader = line.flag("--header") ? 1 : 0;
    if (settings.title.empty()) {
        ShowError(kMustEnterTitle);
        return kExitFailure;
    }

    NotebookSession session;
    if (!session.open(line.args[0]))
        return kExitFailure;
    // The project names its topic file by a full path, as the program's own notebooks do.
    const HelpPaths paths = DeriveHelpPaths(Absolute(line.args[0]));
    SilentHelpProgress progress;
    if (!WriteHelpSources(session.book().topics, paths, settings, progress))
        return kExitFailure;
    std::printf("%s\n%s\n", paths.rtf.c_str(), paths.project.c_str());
    if (settings.cHeader)
        std::printf("%s\n", paths.header.c_str());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitSuccess : kExitFailure;
}

} // namespace lfb::tool
