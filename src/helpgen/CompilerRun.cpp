#include "helpgen/CompilerRun.h"

#include "fileio/TextFile.h"
#include "helpgen/CompilerAssociation.h"
#include "helpgen/ProjectFiles.h"
#include "platform/HelpViewer.h"
#include "messages/Messages.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace lfb {
namespace {

constexpr int kResultOk = static_cast<int>(Answer::Ok);
constexpr int kResultCancel = static_cast<int>(Answer::Cancel);

// Paths given to the compiler are full: it runs in the project's folder.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

CompilerRunFiles CompilerRunFilesFor(const HelpPaths& paths, HelpOutput output) {
    if (output == HelpOutput::HtmlHelp)
        return {&kHtmlHelpCompiler,
                paths.htmlProject,
                paths.htmlLog,
                paths.compiledHtml,
                {},
                {paths.htmlLog, paths.htmlProject, paths.htmlContents, paths.htmlIndex},
                paths.htmlPages};
    return {&kWinHelpCompiler, paths.project, paths.log, paths.help, paths.batch,
            {paths.log, paths.batch, paths.rtf, paths.project, paths.phrase}, {}};
}

std::optional<ProcessRequest> PrepareHelpCompilerRun(QWidget* owner, const HelpPaths& paths,
                                                     HelpOutput output) {
    const CompilerRunFiles files = CompilerRunFilesFor(paths, output);
    const CompilerLookup lookup = LookUpHelpCompiler(*files.compiler);
    if (lookup.status == CompilerLookupStatus::NoAssociation && output == HelpOutput::HtmlHelp) {
        ShowError(kNoHtmlHelpAssociation);
        return std::nullopt;
    }
    if (lookup.status != CompilerLookupStatus::Found) {
        ShowError(LoadMessage(lookup.status == CompilerLookupStatus::NoAssociation
                                  ? helpmsg::NoAssociation
                                  : helpmsg::LookupFailed));
        return std::nullopt;
    }
    const std::string& program = lookup.command.front();
    if (program.front() != '/' &&
        AskYesNoCancel(owner, LoadMessage(helpmsg::Creator),
                       LoadMessage(helpmsg::ProgramWithoutPath)) != Answer::Yes)
        return std::nullopt;

    const std::string project = Absolute(files.project);
    const std::string log = Absolute(files.log);
    if (!files.batch.empty() && !WriteBatchFile(files.batch, lookup.command, project, log))
        return std::nullopt;
    std::remove(files.log.c_str());

    ProcessRequest request;
    request.program = program;
    request.arguments.assign(lookup.command.begin() + 1, lookup.command.end());
    request.arguments.push_back(project);
    request.workingDirectory = std::filesystem::path(project).parent_path().string();
    request.standardOutputFile = log;
    return request;
}

CompilerLogFindings AnalyzeCompilerLog(const std::string& logPath) {
    CompilerLogFindings findings;
    TextReader in;
    if (!in.open(logPath))
        return findings;
    findings.opened = true;
    std::string piece;
    while (in.readLine(piece, kLogPiece)) {
        findings.error = findings.error || piece.rfind(kLogErrorWord, 0) == 0;
        findings.warning = findings.warning || piece.rfind(kLogWarningWord, 0) == 0;
    }
    return findings;
}

void DeleteTemporaryHelpFiles(const HelpPaths& paths, HelpOutput output) {
    const CompilerRunFiles files = CompilerRunFilesFor(paths, output);
    for (const std::string& path : files.temporaryFiles)
        std::remove(path.c_str());
    if (!files.temporaryFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(files.temporaryFolder, ignored);
    }
}

int FinishHelpCompilation(QWidget* owner, const HelpPaths& paths, HelpSettings& settings,
                          const ShowCompilerLog& showLog) {
    const CompilerRunFiles files = CompilerRunFilesFor(paths, settings.output);
    const CompilerLogFindings log = AnalyzeCompilerLog(files.log);
    if (!log.opened) {
        ShowMessageTitled(LoadMessage(msg::ErrorTitle), LoadMessage(helpmsg::CouldNotRun));
        return kResultCancel;
    }
    if (log.error || log.warning) {
        ShowError(LoadMessage(log.error ? helpmsg::Errors : helpmsg::Warnings));
        if (!showLog(LoadMessage(helpmsg::ResultsCaption, ShownPath(files.log)), files.log))
            return kResultCancel;
        FlushPaints(nullptr);
        if (log.error)
            return kResultCancel;
        settings.deleteTemporaryFiles = 0;
    }
    if (!Exists(files.help)) {
        ShowError(LoadMessage(helpmsg::HelpFileMissing), ShownPath(files.help));
        return kResultCancel;
    }
    if (settings.deleteTemporaryFiles)
        DeleteTemporaryHelpFiles(paths, settings.output);
    OfferToTestHelp(owner, files.help);
    return kResultOk;
}

void OfferToTestHelp(QWidget* owner, const std::string& help) {
    if (AskYesNoCancel(owner, LoadMessage(helpmsg::Creator), LoadMessage(helpmsg::TestItNow),
                       help) == Answer::Yes)
        helpViewer().openFile(help);
}

std::string HelpToTest(const HelpPaths& paths, const HelpSettings& settings) {
    // Each output's result, in the order of HelpOutput.
    const std::string* results[] = {&paths.help, &paths.webIndex, &paths.compiledHtml};
    const std::string& chosen = *results[static_cast<int>(settings.output)];
    if (Exists(chosen))
        return chosen;
    for (const std::string* other : results) {
        if (Exists(*other))
            return *other;
    }
    return chosen;
}

} // namespace lfb
