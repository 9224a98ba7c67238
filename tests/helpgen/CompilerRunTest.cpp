// Finding the compiler, forming its run, running it, and what follows its end.
#include "helpgen/CompilerRun.h"
#include "EnvGuard.h"
#include "HelpFixture.h"
#include "RecordingHelpViewer.h"
#include "ScriptedUi.h"
#include "helpgen/CompilerAssociation.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SplitCommandLine, SplitsLikeAShellWithoutExpansions) {
    const struct {
        const char* in;
        std::vector<std::string> words;
    } cases[] = {
        {"  /usr/bin/hc31  ", {"/usr/bin/hc31"}},
        {"wine '/opt/Help Tools/hc31.exe' -x", {"wine", "/opt/Help Tools/hc31.exe", "-x"}},
        {"\"a \\\"b\\\" $c\" d\\ e", {"a \"b\" $c", "d e"}},
        {"x''y \"\"", {"xy", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        EXPECT_TRUE(SplitCommandLine(c.in, words)) << c.in;
        EXPECT_EQ(words, c.words) << c.in;
    }
    std::vector<std::string> words;
    EXPECT_FALSE(SplitCommandLine("hc 'open", words));
    EXPECT_FALSE(SplitCommandLine("hc \"open", words));
}

TEST(DesktopEntryCommand, ReadsExecWithoutFieldCodes) {
    EXPECT_EQ(DesktopEntryCommand("[Desktop Entry]\nName=HC\nExec=env WINEPREFIX=/w wine "
                                  "\"/w/Help Compiler/hc.exe\" %f --rate=100%%\n"),
              (std::vector<std::string>{"env", "WINEPREFIX=/w", "wine", "/w/Help Compiler/hc.exe",
                                        "--rate=100%"}));
    EXPECT_EQ(DesktopEntryCommand("[Other]\nExec=/bin/no\n[Desktop Entry]\nExec=/bin/yes %U\n"),
              (std::vector<std::string>{"/bin/yes"}));
    EXPECT_EQ(DesktopEntryCommand("[Desktop Entry]\nName=x\n"), std::nullopt);
    EXPECT_EQ(DesktopEntryCommand("[Desktop Entry]\nExec=%f\n"), std::nullopt);
}

// A private PATH with a fake xdg-mime and a data folder with desktop entries.
class DesktopLookup : public ::testing::Test {
protected:
    TempDir dir;
    EnvGuard noCompiler{kHelpCompilerVariable, std::nullopt};
    EnvGuard path{"PATH", dir.file("bin")};
    EnvGuard dataHome{"XDG_DATA_HOME", dir.file("data")};
    EnvGuard dataDirs{"XDG_DATA_DIRS", dir.file("nodata")};

    void SetUp() override { fs::create_directories(dir.file("data/applications")); }
    void FakeMimeQuery(const std::string& body) {
        fs::create_directories(dir.file("bin"));
        WriteFileBytes(dir.file("bin/xdg-mime"), "#!/bin/sh\n" + body);
        fs::permissions(dir.file("bin/xdg-mime"), fs::perms::owner_all);
    }
};

TEST_F(DesktopLookup, FindsTheDefaultApplicationOfTheProjectType) {
    FakeMimeQuery("[ \"$*\" = 'query default application/x-wine-extension-hpj' ] || exit 1\n"
                  "echo wine-extension-hpj.desktop\n");
    WriteFileBytes(dir.file("data/applications/wine-extension-hpj.desktop"),
                   "[Desktop Entry]\nType=Application\nExec=/usr/bin/hc31 -q %f\n");
    const CompilerLookup lookup = LookUpHelpCompiler();
    EXPECT_EQ(lookup.status, CompilerLookupStatus::Found);
    EXPECT_EQ(lookup.command, (std::vector<std::string>{"/usr/bin/hc31", "-q"}));
}

TEST_F(DesktopLookup, TellsNoAssociationFromAFailingLookup) {
    EXPECT_EQ(LookUpHelpCompiler().status, CompilerLookupStatus::NoAssociation); // no xdg-mime
    FakeMimeQuery("exit 0\n");
    EXPECT_EQ(LookUpHelpCompiler().status, CompilerLookupStatus::NoAssociation);
    FakeMimeQuery("exit 3\n");
    EXPECT_EQ(LookUpHelpCompiler().status, CompilerLookupStatus::Failed);
    FakeMimeQuery("echo gone.desktop\n");
    EXPECT_EQ(LookUpHelpCompiler().status, CompilerLookupStatus::Failed);
}

TEST_F(DesktopLookup, WithoutAnAssociationTheBundledCompilerServes) {
    const std::string bundled = dir.file("prog/lfbhc");
    fs::create_directories(dir.file("prog"));
    SetBundledCompilerFolders({dir.file("empty"), dir.file("prog")});
    EXPECT_EQ(LookUpHelpCompiler().status, CompilerLookupStatus::NoAssociation); // not there yet
    WriteFileBytes(bundled, "#!/bin/sh\n");
    fs::permissions(bundled, fs::perms::owner_all);
    CompilerLookup lookup = LookUpHelpCompiler();
    EXPECT_EQ(lookup.status, CompilerLookupStatus::Found);
    EXPECT_EQ(lookup.command, (std::vector<std::string>{fs::canonical(bundled).string()}));
    FakeMimeQuery("exit 3\n"); // a failing look-up is reported, not papered over
    EXPECT_EQ(LookUpHelpCompiler().status, CompilerLookupStatus::Failed);
    SetBundledCompilerFolders({});
}

TEST_F(DesktopLookup, EachKindOfProjectHasItsOwnVariableTypeAndCompiler) {
    const struct {
        const HelpCompilerKind* kind;
        const HelpCompilerKind* other;
        const char* extension;
    } cases[] = {{&kWinHelpCompiler, &kHtmlHelpCompiler, "hpj"},
                 {&kHtmlHelpCompiler, &kWinHelpCompiler, "hhp"}};
    fs::create_directories(dir.file("prog"));
    SetBundledCompilerFolders({dir.file("prog")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind->bundledName);
        EnvGuard ownVariable(c.kind->variable, std::nullopt);
        EnvGuard otherVariable(c.other->variable, "/the/other/compiler");
        FakeMimeQuery(std::string("[ \"$*\" = 'query default application/x-wine-extension-") +
                      c.extension + "' ] && echo hc.desktop\n");
        WriteFileBytes(dir.file("data/applications/hc.desktop"),
                       std::string("[Desktop Entry]\nExec=/usr/bin/") + c.extension + " %f\n");
        EXPECT_EQ(LookUpHelpCompiler(*c.kind).command,
                  (std::vector<std::string>{std::string("/usr/bin/") + c.extension}));
        {
            EnvGuard variable(c.kind->variable, "/own/compiler -x");
            EXPECT_EQ(LookUpHelpCompiler(*c.kind).command,
                      (std::vector<std::string>{"/own/compiler", "-x"}));
        }
        FakeMimeQuery("exit 0\n");
        const std::string bundled = dir.file(std::string("prog/") + c.kind->bundledName);
        WriteFileBytes(bundled, "#!/bin/sh\n");
        fs::permissions(bundled, fs::perms::owner_all);
        EXPECT_EQ(LookUpHelpCompiler(*c.kind).command,
                  (std::vector<std::string>{fs::canonical(bundled).string()}));
        fs::remove(bundled);
    }
    SetBundledCompilerFolders({});
}

TEST(CompilerLookup, TheEnvironmentVariableComesFirst) {
    EnvGuard compiler(kHelpCompilerVariable, "wine '/opt/Help Tools/hc31.exe'");
    EnvGuard path("PATH", "/nonexistent");
    const CompilerLookup lookup = LookUpHelpCompiler();
    EXPECT_EQ(lookup.status, CompilerLookupStatus::Found);
    EXPECT_EQ(lookup.command, (std::vector<std::string>{"wine", "/opt/Help Tools/hc31.exe"}));
}

class CompilerStep : public ::testing::Test {
protected:
    ScriptedUi ui;
    HelpBook book;
    HelpPaths paths = DeriveHelpPaths(book.Notebook("my book.LFB"));
};

TEST_F(CompilerStep, ReportsAMissingOrBrokenAssociation) {
    {
        EnvGuard compiler(kHelpCompilerVariable, std::nullopt);
        EnvGuard path("PATH", book.dir.file("empty"));
        EXPECT_EQ(PrepareHelpCompilerRun(nullptr, paths), std::nullopt);
    }
    for (const char* broken : {"'unterminated", "'' -x"}) {
        EnvGuard compiler(kHelpCompilerVariable, broken);
        EXPECT_EQ(PrepareHelpCompilerRun(nullptr, paths), std::nullopt);
    }
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text,
              "In File Manager, please associate HPJ filename extension with the Help Compiler, "
              "then retry. Currently there is no association for HPJ files.");
    EXPECT_EQ(ui.boxes[1].text, "Error occurred when searching for the Help Compiler location.");
    EXPECT_EQ(ui.boxes[2].text, ui.boxes[1].text);
    EXPECT_FALSE(FileThere(paths.batch));
}

TEST_F(CompilerStep, AProgramWithoutAFullPathIsRunOnlyAfterYes) {
    EnvGuard compiler(kHelpCompilerVariable, "hc31 -x");
    QWidget* const organizer = reinterpret_cast<QWidget*>(0x1234);
    ui.answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(PrepareHelpCompilerRun(organizer, paths), std::nullopt);
    EXPECT_FALSE(FileThere(paths.batch));
    const std::optional<ProcessRequest> request = PrepareHelpCompilerRun(organizer, paths);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->program, "hc31");
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].owner, organizer);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Help Creator");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
    EXPECT_THAT(ui.boxes[0].text, testing::StartsWith("WARNING : File Manager association"));
}

TEST_F(CompilerStep, FormsTheRunAndWritesTheBatchFile) {
    EnvGuard compiler(kHelpCompilerVariable, "/opt/hc/hc31 -q");
    WriteFileBytes(paths.log, "old log");
    const std::optional<ProcessRequest> request = PrepareHelpCompilerRun(nullptr, paths);
    ASSERT_TRUE(request);
    EXPECT_THAT(ui.boxes, IsEmpty());
    EXPECT_EQ(request->program, "/opt/hc/hc31");
    EXPECT_EQ(request->arguments, (std::vector<std::string>{"-q", paths.project}));
    EXPECT_EQ(request->workingDirectory, book.dir.path().string());
    EXPECT_EQ(request->standardOutputFile, paths.log);
    EXPECT_EQ(ReadFileBytes(paths.batch),
              "/opt/hc/hc31 -q '" + paths.project + "' >'" + paths.log + "'\n");
    EXPECT_FALSE(FileThere(paths.log));
}

TEST_F(CompilerStep, AnHtmlHelpProjectIsCompiledWithoutABatchFile) {
    EnvGuard compiler(kChmCompilerVariable, "/opt/hhc -q");
    EnvGuard winHelp(kHelpCompilerVariable, "/opt/hc/hc31");
    WriteFileBytes(paths.htmlLog, "old log");
    const std::optional<ProcessRequest> request =
        PrepareHelpCompilerRun(nullptr, paths, HelpOutput::HtmlHelp);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->program, "/opt/hhc");
    EXPECT_EQ(request->arguments, (std::vector<std::string>{"-q", paths.htmlProject}));
    EXPECT_EQ(request->workingDirectory, book.dir.path().string());
    EXPECT_EQ(request->standardOutputFile, paths.htmlLog);
    EXPECT_FALSE(FileThere(paths.htmlLog));
    EXPECT_FALSE(FileThere(paths.batch));
}

TEST_F(CompilerStep, NoHtmlHelpCompilerAtAllNamesTheProjectType) {
    EnvGuard compiler(kChmCompilerVariable, std::nullopt);
    EnvGuard path("PATH", book.dir.file("empty"));
    SetBundledCompilerFolders({book.dir.file("empty")});
    EXPECT_EQ(PrepareHelpCompilerRun(nullptr, paths, HelpOutput::HtmlHelp), std::nullopt);
    SetBundledCompilerFolders({});
    EXPECT_THAT(ui.texts(), ElementsAre(kNoHtmlHelpAssociation));
}

TEST(BlockingProcessRunner, RunsInTheFolderWithOutputInTheFile) {
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    ProcessRequest request{
        "/bin/sh", {"-c", "pwd; echo \"$0\"", "arg;rm -rf ~"}, dir.file("sub"), dir.file("out")};
    BlockingProcessRunner runner;
    int status = -1, error = 0;
    ASSERT_TRUE(runner.start(
        request, [&](int s) { status = s; }, error));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(dir.file("out")),
              fs::canonical(dir.file("sub")).string() + "\narg;rm -rf ~\n");
    request = {"/bin/sh", {"-c", "exit 300"}, "", ""};
    ASSERT_TRUE(runner.start(
        request, [&](int s) { status = s; }, error));
    EXPECT_EQ(status, 300 & 0xFF);
    request.program = dir.file("missing");
    EXPECT_FALSE(runner.start(
        request, [](int) {}, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(StartProblem(dir.file("out")), EACCES);
    EXPECT_EQ(StartProblem("no-such-program-anywhere"), ENOENT);
    EXPECT_EQ(StartProblem("sh"), 0);
}

// The results after the compiler's end, for the log and help file left behind.
class CompilerResults : public ::testing::Test {
protected:
    ScriptedUi ui;
    RecordingHelpViewer viewer;
    HelpBook book;
    HelpPaths paths = DeriveHelpPaths(book.Notebook());
    HelpSettings settings;
    std::vector<std::string> logsShown;
    bool logDialogMade = true;

    void SetUp() override {
        for (const std::string* p :
             {&paths.batch, &paths.rtf, &paths.project, &paths.phrase, &paths.header})
            WriteFileBytes(*p, "x");
    }
    int Finish() {
        return FinishHelpCompilation(nullptr, paths, settings,
                                     [this](const std::string& caption, const std::string& log) {
                                         logsShown.push_back(caption + " | " + log);
                                         return logDialogMade;
                                     });
    }
    std::vector<std::string> Remaining() {
        std::vector<std::string> left;
        for (const std::string* p : {&paths.log, &paths.batch, &paths.rtf, &paths.project,
                                     &paths.phrase, &paths.header, &paths.help})
            if (FileThere(*p))
                left.push_back(p->substr(p->size() - 3));
        return left;
    }
};

TEST_F(CompilerResults, NoLogMeansTheCompilerDidNotRun) {
    EXPECT_EQ(Finish(), 2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(ui.boxes[0].style, box::Plain);
    EXPECT_THAT(ui.boxes[0].text, testing::StartsWith("Could not run help compiler!\n"));
    EXPECT_THAT(logsShown, IsEmpty());
}

TEST_F(CompilerResults, ErrorsShowTheLogAndKeepEveryFile) {
    WriteFileBytes(paths.log, "Warning 1: w\r\nError 2: e\r\n");
    WriteFileBytes(paths.help, "old");
    EXPECT_EQ(Finish(), 2);
    EXPECT_THAT(ui.texts(), ElementsAre("Errors occurred during help compilation."));
    EXPECT_THAT(logsShown,
                ElementsAre("Help Compilation Results : " + paths.log + " | " + paths.log));
    EXPECT_EQ(settings.deleteTemporaryFiles, 1);
    EXPECT_THAT(Remaining(), ElementsAre("HPO", "BAT", "RTF", "HPJ", ".PH", "INC", "HLP"));
}

TEST_F(CompilerResults, WarningsOnlyKeepTheFilesAndClearTheDeleteSetting) {
    WriteFileBytes(paths.log, "Compiling\n Error: indented\nERROR: capitals\nWarning 4: w\n");
    WriteFileBytes(paths.help, "help");
    ui.answers = {Answer::Ok, Answer::No};
    EXPECT_EQ(Finish(), 1);
    EXPECT_THAT(ui.texts(),
                ElementsAre("Warnings occurred during help compilation.",
                            "HELP file '" + paths.help +
                                "' was successfully created. Do you want to test it now ?"));
    EXPECT_EQ(logsShown.size(), 1u);
    EXPECT_EQ(settings.deleteTemporaryFiles, 0);
    EXPECT_THAT(Remaining(), ElementsAre("HPO", "BAT", "RTF", "HPJ", ".PH", "INC", "HLP"));
    EXPECT_THAT(viewer.requests, IsEmpty());
}

TEST_F(CompilerResults, SuccessDeletesTheTemporaryFilesAndOffersTheHelp) {
    WriteFileBytes(paths.log, "Compiling\n  Error indented\nERRORS: none\n");
    WriteFileBytes(paths.help, "help");
    ui.answers = {Answer::Yes};
    EXPECT_EQ(Finish(), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Help Creator");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
    EXPECT_THAT(logsShown, IsEmpty());
    EXPECT_THAT(Remaining(), ElementsAre("INC", "HLP"));
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.help));
}

TEST_F(CompilerResults, AMissingHelpFileIsReported) {
    WriteFileBytes(paths.log, "done\n");
    EXPECT_EQ(Finish(), 2);
    EXPECT_THAT(ui.texts(),
                ElementsAre("Help File '" + paths.help + "' not found due to unknown error !\n"));
    EXPECT_THAT(Remaining(), ElementsAre("HPO", "BAT", "RTF", "HPJ", ".PH", "INC"));
}

TEST_F(CompilerResults, HtmlHelpReadsItsOwnLogAndDeletesItsOwnSources) {
    settings.output = HelpOutput::HtmlHelp;
    for (const std::string* p : {&paths.htmlProject, &paths.htmlContents, &paths.htmlIndex,
                                 &paths.compiledHtml})
        WriteFileBytes(*p, "x");
    fs::create_directory(paths.htmlPages);
    WriteFileBytes(paths.htmlPages + "/index.html", "x");
    WriteFileBytes(paths.log, "Error 1: the WinHelp log is not this run's\n");
    WriteFileBytes(paths.htmlLog, "Compiling\nX.CHM: 10 bytes from 5 bytes of pages.\n");
    ui.answers = {Answer::Yes};
    EXPECT_EQ(Finish(), 1);
    EXPECT_THAT(ui.texts(), ElementsAre("HELP file '" + paths.compiledHtml +
                                        "' was successfully created. Do you want to test it now ?"));
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.compiledHtml));
    for (const std::string* p : {&paths.htmlProject, &paths.htmlContents, &paths.htmlIndex,
                                 &paths.htmlLog, &paths.htmlPages})
        EXPECT_FALSE(fs::exists(*p)) << *p;
    EXPECT_TRUE(FileThere(paths.compiledHtml));
    // The WinHelp files are another output's.
    EXPECT_THAT(Remaining(), ElementsAre("HPO", "BAT", "RTF", "HPJ", ".PH", "INC"));
}

TEST_F(CompilerResults, HtmlHelpErrorsShowItsLog) {
    settings.output = HelpOutput::HtmlHelp;
    WriteFileBytes(paths.htmlLog, "Error 1230: File 'a.html' not found.\n");
    EXPECT_EQ(Finish(), 2);
    EXPECT_THAT(ui.texts(), ElementsAre("Errors occurred during help compilation."));
    EXPECT_THAT(logsShown, ElementsAre("Help Compilation Results : " + paths.htmlLog + " | " +
                                       paths.htmlLog));
}

TEST_F(CompilerResults, ALogDialogThatCannotBeMadeEndsWithCancel) {
    WriteFileBytes(paths.log, "Warning: w\n");
    WriteFileBytes(paths.help, "help");
    logDialogMade = false;
    EXPECT_EQ(Finish(), 2);
    EXPECT_EQ(settings.deleteTemporaryFiles, 1);
}

} // namespace
} // namespace lfb::test
