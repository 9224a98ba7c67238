#pragma once
// The help compiler's run around the program itself: before it, locating the compiler,
// writing the batch file and forming the request that starts it (never through a shell);
// after it, reading the log, reporting errors and warnings, showing the log, deleting the
// temporary files and offering to open the new help file.
#include "helpgen/CompilerAssociation.h"
#include "helpgen/HelpSettings.h"
#include "platform/ProcessRunner.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lfb {

namespace helpmsg {
constexpr int Creator = 24; // title of the questions
constexpr int HelpFileMissing = 33;
constexpr int TestItNow = 34;
constexpr int NoAssociation = 35;
constexpr int LookupFailed = 36;
constexpr int ProgramWithoutPath = 37;
constexpr int StartFailed = 38;
constexpr int CouldNotRun = 40;
constexpr int Errors = 41;
constexpr int Warnings = 42;
constexpr int ResultsCaption = 43;
} // namespace helpmsg

// Log lines are read in pieces of this size; a piece that starts with the word counts.
inline constexpr std::size_t kLogPiece = 198;
inline constexpr const char* kLogErrorWord = "Error";
inline constexpr const char* kLogWarningWord = "Warning";

// Message 35 for HTML Help projects.
inline constexpr const char* kNoHtmlHelpAssociation =
    "In File Manager, please associate HHP filename extension with the Help Compiler, then "
    "retry. Currently there is no association for HHP files.";

// The files of one compiled output's run (WinHelp or HTML Help): the project the compiler
// is given, its log and its result, the batch file (WinHelp only) and what "Delete temp files"
// removes after a good run, in order.
struct CompilerRunFiles {
    const HelpCompilerKind* compiler;
    std::string project;
    std::string log;
    std::string help;
    std::string batch; // empty: none is written
    std::vector<std::string> temporaryFiles;
    std::string temporaryFolder; // the pages of an HTML Help project; empty: none
};
CompilerRunFiles CompilerRunFilesFor(const HelpPaths& paths, HelpOutput output);

// Until the compiler ends: locates it (message 35 or 36), asks message 37 on `owner` when it
// is named without an absolute path, writes the batch file (message 29) and deletes an old
// log. The request runs the compiler's own words and then the project path, in the project's
// folder, with its standard output in the log. Nothing when a step failed or was refused.
std::optional<ProcessRequest> PrepareHelpCompilerRun(QWidget* owner, const HelpPaths& paths,
                                                     HelpOutput output = HelpOutput::WinHelp);

struct CompilerLogFindings {
    bool opened = false;
    bool error = false;
    bool warning = false;
};
CompilerLogFindings AnalyzeCompilerLog(const std::string& logPath);

// Deletes the log, batch, topic, project and phrase files, in this order, ignoring errors; for
// HTML Help the log, the project, its contents and index files and the folder of pages.
void DeleteTemporaryHelpFiles(const HelpPaths& paths, HelpOutput output = HelpOutput::WinHelp);

// Shows the log modally with the given caption; false when the dialog could not be made
// (it has then reported why).
using ShowCompilerLog = std::function<bool(const std::string& caption, const std::string& log)>;

// Everything after the compiler's end of the run for `settings.output`; returns the dialog's
// result, 1 (OK: the help file was made) or 2 (Cancel). Warnings only clear the
// delete-temporary-files setting.
int FinishHelpCompilation(QWidget* owner, const HelpPaths& paths, HelpSettings& settings,
                          const ShowCompilerLog& showLog);

// Message 34 on `owner` about the new help (a help file or web help's first page); on Yes
// it opens in the help viewer.
void OfferToTestHelp(QWidget* owner, const std::string& help);

// What Test Help opens: the result of the chosen output, or the other output's when only that
// one exists (help made earlier in another way). Either way the path, existing or not.
std::string HelpToTest(const HelpPaths& paths, const HelpSettings& settings);

} // namespace lfb
