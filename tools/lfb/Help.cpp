// lfb help: the files of a help project written from a notebook, through the same writers as
// the program's Create Help, without running a compiler; or the notebook's web help.
#include "Commands.h"
#include "NotebookSession.h"
#include "TerminalText.h"

#include "helpgen/HelpGeneration.h"
#include "helpgen/HelpTopicLimit.h"
#include "htmlhelp/HtmlHelpSources.h"
#include "messages/Messages.h"
#include "webhelp/WebHelpWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>

namespace lfb::tool {

namespace {

constexpr const char* kTitleOption = "--title";
constexpr const char* kCopyrightOption = "--copyright";
constexpr const char* kFixedOption = "--fixed";
constexpr const char* kNoCompressOption = "--no-compress";
constexpr const char* kHeaderOption = "--header";
constexpr const char* kFormatOption = "--format";
constexpr const char* kWinHelpFormat = "winhelp";
constexpr const char* kHtmlFormat = "html";
constexpr const char* kChmFormat = "chm";
// The formats in the order of HelpOutput.
constexpr const char* kFormats[] = {kWinHelpFormat, kHtmlFormat, kChmFormat};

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

// Counts the topics in the file itself, so that a notebook over WinHelp's limit is refused
// before a work area is made or anything is written. False when refused or unreadable
// (reported).
bool FitsInWinHelp(const std::string& notebook) {
    StoredNotebook stored;
    if (!OpenToRead(stored, notebook))
        return false;
    const std::size_t topics =
        WinHelpTopicCount(stored.Topics().size(), stored.Find(kContentsTopicName) != nullptr);
    return CheckWinHelpTopicLimit(topics, kOtherOutputsInLfb);
}

int RunHelp(const CommandLine& line) {
    // Title and copyright are the program's own Windows-1252 text (as the dialog's fields and
    // a help project's lines), whatever the notebook's encoding.
    const TerminalText terminal = TerminalText::For(line);
    const std::optional<std::string> title =
        terminal.toNotebook(*line.value(kTitleOption), "title");
    const std::string* copyrightGiven = line.value(kCopyrightOption);
    const std::optional<std::string> copyright =
        copyrightGiven ? terminal.toNotebook(*copyrightGiven, "copyright") : std::string();
    if (!title || !copyright)
        return kExitFailure;
    HelpSettings settings;
    settings.title = FieldValue(&*title, HelpSettings::kTitleSize);
    settings.copyright = FieldValue(&*copyright, HelpSettings::kCopyrightSize);
    if (line.flag(kFixedOption)) {
        settings.proportional = 0;
        settings.fixed = 1;
    }
    settings.compress = line.flag(kNoCompressOption) ? 0 : 1;
    settings.cHeader = line.flag(kHeaderOption) ? 1 : 0;
    if (const std::string* format = line.value(kFormatOption)) {
        const auto known = std::find(std::begin(kFormats), std::end(kFormats), *format);
        if (known == std::end(kFormats))
            return UsageError("unknown help format '" + *format + "' (winhelp, html or chm)");
        settings.output = static_cast<HelpOutput>(known - std::begin(kFormats));
    }
    if (settings.title.empty()) {
        ShowError(kMustEnterTitle);
        return kExitFailure;
    }

    if (settings.output == HelpOutput::WinHelp && !FitsInWinHelp(line.args[0]))
        return kExitFailure;
    NotebookSession session;
    if (!session.open(line.args[0]))
        return kExitFailure;
    // The project names its topic file by a full path, as the program's own notebooks do.
    const HelpPaths paths = DeriveHelpPaths(Absolute(line.args[0]));
    SilentHelpProgress progress;
    if (settings.output == HelpOutput::WebHelp) {
        if (!webhelp::WriteWebHelp(session.book().topics, paths, settings, progress,
                                   session.book().encoding))
            return kExitFailure;
        std::printf("%s\n", paths.webIndex.c_str());
    } else if (settings.output == HelpOutput::HtmlHelp) {
        if (!htmlhelp::WriteHtmlHelpSources(session.book().topics, paths, settings, progress,
                                            session.book().encoding))
            return kExitFailure;
        std::printf("%s\n", paths.htmlProject.c_str());
    } else {
        if (!WriteHelpSources(session.book().topics, paths, settings, progress, {},
                              session.book().encoding))
            return kExitFailure;
        std::printf("%s\n%s\n", paths.rtf.c_str(), paths.project.c_str());
        if (settings.cHeader)
            std::printf("%s\n", paths.header.c_str());
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitSuccess : kExitFailure;
}

} // namespace

const Command kHelpCommand = {
    .name = "help",
    .operands = "NOTEBOOK",
    .summary = "write the help project's RTF, HPJ and (with --header) INC files beside the "
               "notebook, with --format html its web help, or with --format chm its HTML Help "
               "project for lfbchm",
    .minArgs = 1,
    .maxArgs = 1,
    .run = RunHelp,
    .options =
        {
            {.name = kTitleOption,
             .value = "TEXT",
             .help = "the help file's title (at most 32 characters)",
             .required = true},
            {.name = kCopyrightOption,
             .value = "TEXT",
             .help = "the copyright line (at most 50 characters)"},
            {.name = kFixedOption, .help = "topics in a fixed-pitch font, not a proportional one"},
            {.name = kNoCompressOption, .help = "ask the compiler not to compress the help file"},
            {.name = kHeaderOption, .help = "also write the C header of the context numbers"},
            {.name = kFormatOption,
             .value = "FORMAT",
             .help = "winhelp (the default); html: web help, the folder NOTEBOOK-help; chm: the "
                     "HTML Help project NOTEBOOK.HHP with its contents, index and pages"},
            RawOption(),
        },
};

} // namespace lfb::tool
