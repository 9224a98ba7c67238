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

std::optional<ProcessRequest> PrepareHelpCompilerRun(QWidget* owner, const HelpPaths& paths) {
    const CompilerLookup lookup = LookUpHelpCompiler();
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

    const std::string project = Absolute(paths.project);
    const std::string log = Absolute(paths.log);
    if (!WriteBatchFile(paths.batch, lookup.command, project, log))
        return std::nullopt;
    std::remove(paths.log.c_str());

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

void DeleteTemporaryHelpFiles(const HelpPaths& paths) {
    for (const std::string* path :
         {&paths.log, &paths.batch, &paths.rtf, &paths.project, &paths.phrase})
        std::remove(path->c_str());
}

int FinishHelpCompilation(QWidget* owner, const HelpPaths& paths, HelpSettings& settings,
                          const ShowCompilerLog& showLog) {
    const CompilerLogFindings log = AnalyzeCompilerLog(paths.log);
    if (!log.opened) {
        ShowMessageTitled(LoadMessage(msg::ErrorTitle), LoadMessage(helpmsg::CouldNotRun));
        return kResultCancel;
    }
    if (log.error || log.warning) {
        ShowError(LoadMessage(log.error ? helpmsg::Errors : helpmsg::Warnings));
        if (!showLog(LoadMessage(helpmsg::ResultsCaption, paths.log), paths.log))
            return kResultCancel;
        FlushPaints(nullptr);
        if (log.error)
            return kResultCancel;
        settings.deleteTemporaryFiles = 0;
    }
    if (!Exists(paths.help)) {
        ShowError(LoadMessage(helpmsg::HelpFileMissing), paths.help);
        return kResultCancel;
    }
    if (settings.deleteTemporaryFiles)
        DeleteTemporaryHelpFiles(paths);
    OfferToTestHelp(owner, paths.help);
    return kResultOk;
}

void OfferToTestHelp(QWidget* owner, const std::string& help) {
    if (AskYesNoCancel(owner, LoadMessage(helpmsg::Creator), LoadMessage(helpmsg::TestItNow),
                       help) == Answer::Yes)
        helpViewer().openFile(help);
}

std::string HelpToTest(const HelpPaths& paths, const HelpSettings& settings) {
    const bool web = settings.output == HelpOutput::WebHelp;
    const std::string& chosen = web ? paths.webIndex : paths.help;
    const std::string& other = web ? paths.help : paths.webIndex;
    return !Exists(chosen) && Exists(other) ? other : chosen;
}

} // namespace lfb
