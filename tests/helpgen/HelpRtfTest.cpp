// The settings dialog and a whole generation, with fake compilers run as real processes.
#include "helpgen/qt/HelpRtf.h"
#include "EnvGuard.h"
#include "HelpFixture.h"
#include "RecordingHelpViewer.h"
#include "ScriptedUi.h"
#include "dialogs/TextDialog.h"
#include "helpgen/CompilerAssociation.h"
#include "helpgen/qt/HelpProgressDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kOk = 1;
constexpr int kCancel = 2;

class HelpDialog : public ::testing::Test {
protected:
    ScriptedUi ui;
    RecordingHelpViewer viewer;
    HelpBook book;
    QWidget organizer;
    std::string notebook = book.Notebook();
    HelpPaths paths = DeriveHelpPaths(notebook);
    std::vector<std::string> logCaptions;
    // What the dialog looked like right after OK.
    bool buttonsDisabledAfterOk = false;
    bool waitedAfterOk = false;
    int lastStatus = -1;
    TextEncoding encoding = TextEncoding::Windows1252; // the notebook's

    void SetUp() override {
        helpSettings() = HelpSettings{};
        book.Add("Alpha", "See [~JUMP Beta] now.\n");
        book.Add("Beta", "Back to [~REF Alpha].");
    }

    // Runs Create Help, driving the dialog with `drive`, then waits (without a modal loop)
    // for the compiler's end. The log dialog, when one is shown, is closed with Ok.
    int Run(const std::function<void(THelpRtf&)>& drive) {
        ui.dialogs.push_back([&](QDialog* d) {
            auto* dialog = static_cast<THelpRtf*>(d);
            drive(*dialog);
            waitedAfterOk = dialog->WaitingForCompiler();
            buttonsDisabledAfterOk =
                !dialog->OkButton()->isEnabled() && !dialog->CancelButton()->isEnabled();
            const QDeadlineTimer deadline(20000);
            while (dialog->WaitingForCompiler() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            lastStatus = dialog->LastCompilerStatus();
            return dialog->result();
        });
        ui.dialogs.push_back([&](QDialog* d) {
            auto* log = static_cast<TTextDialog*>(d);
            logCaptions.push_back(log->caption());
            return kOk;
        });
        const int result = CreateHelp(&organizer, notebook, false, book.topics, encoding);
        ui.dialogs.clear(); // the log dialog's turn when no log was shown
        return result;
    }

    static void PressOk(THelpRtf& d, const QString& title = QStringLiteral("My Help")) {
        d.TitleEdit()->setText(title);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    }

    std::vector<std::string> Remaining() const {
        std::vector<std::string> left;
        for (const std::string* p : {&paths.rtf, &paths.project, &paths.log, &paths.batch,
                                     &paths.phrase, &paths.header, &paths.help})
            if (FileThere(*p))
                left.push_back(p->substr(p->size() - 3));
        return left;
    }
};

TEST_F(HelpDialog, OpensWithTheStartValuesAndItsHelpTopic) {
    THelpRtf dialog(&organizer, notebook, book.topics);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("HELPGEN"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("LeafBooks Help Generation"));
    EXPECT_EQ(dialog.TitleEdit()->text(), QStringLiteral(""));
    EXPECT_EQ(dialog.TitleEdit()->maxLength(), 32);
    EXPECT_EQ(dialog.CopyrightEdit()->maxLength(), 50);
    EXPECT_TRUE(dialog.ProportionalButton()->isChecked());
    EXPECT_FALSE(dialog.FixedButton()->isChecked());
    EXPECT_TRUE(dialog.CompressBox()->isChecked());
    EXPECT_TRUE(dialog.DeleteTempBox()->isChecked());
    EXPECT_FALSE(dialog.HeaderBox()->isChecked());
    for (int id : {101, 102, 103, 104, 105, 106, 107, 1, 2, 998})
        EXPECT_TRUE(dialog.findChild<QWidget*>(QString::number(id))) << id;
    QTest::mouseClick(dialog.HelpButton(), Qt::LeftButton);
    EXPECT_THAT(viewer.requests,
                ElementsAre("keyword LEAFBOOK.HLP LeafBooks Help Generation Dialog Box"));
}

TEST_F(HelpDialog, TheOutputChoiceStartsAtWinHelpAndIsKeptForTheNextTime) {
    {
        THelpRtf dialog(&organizer, notebook, book.topics);
        QComboBox* output = dialog.OutputBox();
        ASSERT_EQ(output->count(), 3);
        EXPECT_EQ(output->itemText(0), QStringLiteral("WinHelp file"));
        EXPECT_EQ(output->itemText(1), QStringLiteral("Web help (HTML)"));
        EXPECT_EQ(output->itemText(2), QStringLiteral("Compiled HTML Help (.CHM)"));
        EXPECT_EQ(output->currentIndex(), 0);
        EXPECT_EQ(output->objectName(), QStringLiteral("108"));
        // Compiled HTML Help leaves temporary files, but has no compression or header choice.
        output->setCurrentIndex(2);
        EXPECT_FALSE(dialog.CompressBox()->isEnabled());
        EXPECT_TRUE(dialog.DeleteTempBox()->isEnabled());
        EXPECT_FALSE(dialog.HeaderBox()->isEnabled());
        // Web help has no use for the compiled file's options.
        output->setCurrentIndex(1);
        EXPECT_FALSE(dialog.CompressBox()->isEnabled());
        EXPECT_FALSE(dialog.DeleteTempBox()->isEnabled());
        EXPECT_FALSE(dialog.HeaderBox()->isEnabled());
        EXPECT_TRUE(dialog.FixedButton()->isEnabled());
        // Below the options, above the buttons, inside the dialog.
        EXPECT_GT(output->geometry().top(), dialog.CompressBox()->geometry().bottom());
        EXPECT_LT(output->geometry().bottom(), dialog.OkButton()->geometry().top());
        EXPECT_LE(dialog.OkButton()->geometry().bottom(), dialog.height());
        dialog.TitleEdit()->setText(QStringLiteral("   "));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); // refused, but transferred
    }
    EXPECT_EQ(helpSettings().output, HelpOutput::WebHelp);
    THelpRtf again(&organizer, notebook, book.topics);
    EXPECT_EQ(again.OutputBox()->currentIndex(), 1);
    EXPECT_FALSE(again.CompressBox()->isEnabled());
}

TEST_F(HelpDialog, WebHelpIsWrittenAtOnceAndOfferedForATest) {
    ui.answers = {Answer::Yes};
    EXPECT_EQ(Run([](THelpRtf& d) {
                  d.OutputBox()->setCurrentIndex(1);
                  PressOk(d);
                  EXPECT_EQ(d.Progress(), nullptr);
              }),
              kOk);
    EXPECT_FALSE(waitedAfterOk);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "HELP file '" + paths.webIndex +
                                    "' was successfully created. Do you want to test it now ?");
    EXPECT_EQ(ui.boxes[0].owner, &organizer);
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.webIndex));
    EXPECT_TRUE(FileThere(paths.web + "/MYBOOK0002.html"));
    EXPECT_THAT(Remaining(), IsEmpty()); // none of the WinHelp files
}

TEST_F(HelpDialog, AUtf8NotebooksWebHelpKeepsEveryCharacter) {
    encoding = TextEncoding::Utf8;
    book.Add("\xC5\x81\xC3\xB3" "d\xC5\xBA", "Leaves \xF0\x9F\x8C\xBF.\n");
    ui.answers = {Answer::No};
    EXPECT_EQ(Run([](THelpRtf& d) {
                  d.OutputBox()->setCurrentIndex(1);
                  PressOk(d, QStringLiteral("Z\u00FCrich"));
              }),
              kOk);
    std::string pages;
    for (const auto& entry : fs::directory_iterator(paths.web))
        if (entry.path().extension() == ".html")
            pages += ReadFileBytes(entry.path().string());
    EXPECT_THAT(pages, ::testing::HasSubstr("<h1>\xC5\x81\xC3\xB3" "d\xC5\xBA</h1>"));
    EXPECT_THAT(pages, ::testing::HasSubstr("Leaves \xF0\x9F\x8C\xBF."));
    EXPECT_THAT(pages, ::testing::HasSubstr("Z\xC3\xBCrich"));
}

TEST_F(HelpDialog, AFailedWebHelpEndsWithCancelAndWritesNoFolder) {
    book.Add("Broken", "[~REF Nowhere]\n");
    EXPECT_EQ(Run([](THelpRtf& d) {
                  d.OutputBox()->setCurrentIndex(1);
                  PressOk(d);
              }),
              kCancel);
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic 'Broken' in line "
                                        "'[~REF Nowhere]'"));
    EXPECT_FALSE(fs::exists(paths.web));
    EXPECT_THAT(viewer.requests, IsEmpty());
}

TEST_F(HelpDialog, ABlankTitleIsRefusedAndTheDialogStays) {
    THelpRtf dialog(&organizer, notebook, book.topics);
    dialog.show();
    dialog.TitleEdit()->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_THAT(ui.texts(), ElementsAre("You must enter the title"));
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.TitleEdit()->selectedText(), QStringLiteral("   "));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(FileThere(paths.rtf));
}

TEST_F(HelpDialog, ANotebookOverTheWinHelpTopicLimitIsRefusedAndTheDialogStays) {
    // With Alpha, Beta and the automatic contents topic: 32,768 topics, one too many.
    for (int i = 2; i < 32767; ++i)
        book.topics.AddTopic("T" + std::to_string(i), book.dir.file("none"));
    THelpRtf dialog(&organizer, notebook, book.topics);
    dialog.show();
    PressOk(dialog);
    EXPECT_THAT(ui.texts(),
                ElementsAre("The help file of this notebook would have 32768 topics; a WinHelp "
                            "file holds at most 32767. Choose another output: \"Web help (HTML)\" "
                            "or \"Compiled HTML Help (.CHM)\"."));
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), dialog.OutputBox());
    EXPECT_THAT(Remaining(), IsEmpty());
    EXPECT_EQ(dialog.Progress(), nullptr);
}

TEST_F(HelpDialog, ConfirmedValuesStayForTheRunAndCancelledOnesDoNot) {
    EnvGuard compiler(kHelpCompilerVariable, std::nullopt);
    EnvGuard path("PATH", book.dir.file("empty"));
    EXPECT_EQ(Run([](THelpRtf& d) {
                  d.CopyrightEdit()->setText(QStringLiteral("(c) Me  "));
                  d.FixedButton()->setChecked(true);
                  d.CompressBox()->setChecked(false);
                  d.HeaderBox()->setChecked(true);
                  PressOk(d, QStringLiteral("Kept  "));
              }),
              kCancel);
    // No compiler: message 35, after the files were written.
    EXPECT_THAT(ui.texts(), ElementsAre(testing::StartsWith("In File Manager, please associate")));
    EXPECT_THAT(Remaining(), ElementsAre("RTF", "HPJ", "INC"));
    EXPECT_EQ(helpSettings().title, "Kept");
    EXPECT_EQ(helpSettings().copyright, "(c) Me");
    Run([](THelpRtf& d) {
        EXPECT_EQ(d.TitleEdit()->text(), QStringLiteral("Kept"));
        EXPECT_TRUE(d.FixedButton()->isChecked());
        EXPECT_FALSE(d.CompressBox()->isChecked());
        EXPECT_TRUE(d.HeaderBox()->isChecked());
        d.TitleEdit()->setText(QStringLiteral("Dropped"));
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(helpSettings().title, "Kept");
}

TEST_F(HelpDialog, ErrorsShowTheLogAndEndWithCancelKeepingTheFiles) {
    EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_errors.sh"));
    EXPECT_EQ(Run([](THelpRtf& d) {
                  PressOk(d);
                  // Waiting: Escape and the close box are refused.
                  QTest::keyClick(&d, Qt::Key_Escape);
                  EXPECT_EQ(d.result(), 0);
                  EXPECT_EQ(d.Progress(), nullptr);
              }),
              kCancel);
    EXPECT_TRUE(waitedAfterOk);
    EXPECT_TRUE(buttonsDisabledAfterOk);
    EXPECT_EQ(lastStatus, 1);
    EXPECT_THAT(ui.texts(), ElementsAre("Errors occurred during help compilation."));
    EXPECT_THAT(logCaptions,
                ElementsAre(("Help Compilation Results : " + paths.log).substr(0, 59)));
    EXPECT_THAT(Remaining(), ElementsAre("RTF", "HPJ", "HPO", "BAT"));
    EXPECT_THAT(ReadFileBytes(paths.log), testing::HasSubstr("Compiling " + paths.project + "\n"));
}

TEST_F(HelpDialog, WarningsOnlyKeepTheFilesAndClearTheDeleteOptionForNextTime) {
    EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_warnings.sh"));
    ui.answers = {Answer::Ok, Answer::No};
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kOk);
    EXPECT_THAT(ui.texts(),
                ElementsAre("Warnings occurred during help compilation.",
                            "HELP file '" + paths.help +
                                "' was successfully created. Do you want to test it now ?"));
    EXPECT_EQ(ui.boxes[1].owner, &organizer);
    EXPECT_EQ(logCaptions.size(), 1u);
    EXPECT_THAT(Remaining(), ElementsAre("RTF", "HPJ", "HPO", "BAT", ".PH", "HLP"));
    EXPECT_THAT(viewer.requests, IsEmpty());
    Run([](THelpRtf& d) {
        EXPECT_FALSE(d.DeleteTempBox()->isChecked());
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
}

TEST_F(HelpDialog, SuccessDeletesTheTemporaryFilesAndOpensTheNewHelp) {
    EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_success.sh"));
    ui.answers = {Answer::Yes};
    int status = -1;
    EXPECT_EQ(Run([&](THelpRtf& d) {
                  d.HeaderBox()->setChecked(true);
                  PressOk(d);
                  status = d.LastCompilerStatus();
              }),
              kOk);
    EXPECT_THAT(ui.texts(), ElementsAre(testing::StartsWith("HELP file '" + paths.help)));
    EXPECT_THAT(logCaptions, IsEmpty());
    // The compiler wrote the help file by its bare name: it ran in the notebook's folder.
    EXPECT_THAT(Remaining(), ElementsAre("INC", "HLP"));
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.help));
    EXPECT_EQ(status, -1); // not ended yet right after OK
}

TEST_F(HelpDialog, WithNoAssociationTheProgramsOwnCompilerMakesARealHelpFile) {
    EnvGuard compiler(kHelpCompilerVariable, std::nullopt);
    EnvGuard path("PATH", book.dir.file("empty")); // no xdg-mime either
    SetBundledCompilerFolders({std::filesystem::path(LEAFBOOKS_LFBHC).parent_path().string()});
    ui.answers = {Answer::Yes};
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kOk);
    SetBundledCompilerFolders({});
    EXPECT_THAT(ui.texts(), ElementsAre(testing::StartsWith("HELP file '" + paths.help)));
    EXPECT_EQ(ReadFileBytes(paths.help).substr(0, 4), std::string("\x3F\x5F\x03\x00", 4));
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.help));
}

TEST_F(HelpDialog, CompiledHtmlHelpIsMadeByTheProgramsOwnCompiler) {
    EnvGuard compiler(kChmCompilerVariable, std::nullopt);
    EnvGuard winHelp(kHelpCompilerVariable, FakeCompiler("fake_hc_errors.sh")); // not asked
    EnvGuard path("PATH", book.dir.file("empty"));
    SetBundledCompilerFolders({std::filesystem::path(LEAFBOOKS_LFBCHM).parent_path().string()});
    ui.answers = {Answer::Yes};
    EXPECT_EQ(Run([](THelpRtf& d) {
                  d.OutputBox()->setCurrentIndex(2);
                  PressOk(d);
              }),
              kOk);
    SetBundledCompilerFolders({});
    EXPECT_TRUE(waitedAfterOk);
    EXPECT_EQ(lastStatus, 0);
    EXPECT_THAT(ui.texts(), ElementsAre("HELP file '" + paths.compiledHtml +
                                        "' was successfully created. Do you want to test it now ?"));
    EXPECT_EQ(ReadFileBytes(paths.compiledHtml).substr(0, 4), "ITSF");
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.compiledHtml));
    // "Delete temp files": the project, its sitemaps, its pages and the log are gone.
    for (const std::string* p : {&paths.htmlProject, &paths.htmlContents, &paths.htmlIndex,
                                 &paths.htmlPages, &paths.htmlLog})
        EXPECT_FALSE(fs::exists(*p)) << *p;
    EXPECT_THAT(Remaining(), IsEmpty());
}

TEST_F(HelpDialog, CompiledHtmlHelpErrorsShowTheSameResults) {
    EnvGuard compiler(kChmCompilerVariable, FakeCompiler("fake_hc_errors.sh"));
    EXPECT_EQ(Run([](THelpRtf& d) {
                  d.OutputBox()->setCurrentIndex(2);
                  PressOk(d);
              }),
              kCancel);
    EXPECT_THAT(ui.texts(), ElementsAre("Errors occurred during help compilation."));
    EXPECT_THAT(logCaptions,
                ElementsAre(("Help Compilation Results : " + paths.htmlLog).substr(0, 59)));
    EXPECT_THAT(ReadFileBytes(paths.htmlLog),
                testing::HasSubstr("Compiling " + paths.htmlProject + "\n"));
    EXPECT_TRUE(FileThere(paths.htmlProject));
    EXPECT_TRUE(FileThere(paths.htmlPages + "/index.html"));
}

TEST_F(HelpDialog, TheEndArrivesAsMessage1076EvenFromARunnerThatWaits) {
    BlockingProcessRunner blocking;
    installProcessRunner(&blocking);
    EnvGuard compiler(kHelpCompilerVariable,
                      "/bin/sh -c 'echo Warning: w; exit 259' " + FakeCompiler("fake_hc_nolog.sh"));
    ui.answers = {Answer::Ok};
    EXPECT_EQ(Run([](THelpRtf& d) {
                  PressOk(d);
                  // The program has ended, but the dialog hears of it from its event loop.
                  EXPECT_TRUE(d.WaitingForCompiler());
                  EXPECT_EQ(d.LastCompilerStatus(), -1);
              }),
              kCancel);
    installProcessRunner(nullptr);
    EXPECT_EQ(lastStatus, 259 & 0xFF);
    EXPECT_THAT(ui.texts(),
                ElementsAre("Warnings occurred during help compilation.",
                            "Help File '" + paths.help + "' not found due to unknown error !\n"));
}

TEST_F(HelpDialog, ACompilerThatLeavesNoLogIsReported) {
    EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_nolog.sh"));
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kCancel);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_THAT(ui.boxes[0].text, testing::StartsWith("Could not run help compiler!"));
}

TEST_F(HelpDialog, AProgramNamedWithoutAPathRunsOnlyWhenConfirmed) {
    EnvGuard compiler(kHelpCompilerVariable, "fake_hc_success.sh");
    EnvGuard path("PATH", std::string(LEAFBOOKS_HELPGEN_TEST_DIR) + ":/usr/bin:/bin");
    ui.answers = {Answer::No};
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kCancel);
    EXPECT_THAT(ui.texts(), ElementsAre(testing::StartsWith("WARNING : File Manager")));
    EXPECT_EQ(ui.boxes[0].owner, &organizer);
    EXPECT_THAT(Remaining(), ElementsAre("RTF", "HPJ"));

    ui.answers = {Answer::Yes, Answer::No};
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kOk);
    EXPECT_THAT(Remaining(), ElementsAre("HLP"));
}

TEST_F(HelpDialog, ACompilerThatCannotStartIsReportedWithItsErrorNumber) {
    EnvGuard compiler(kHelpCompilerVariable, book.dir.file("no-compiler-here"));
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kCancel);
    EXPECT_THAT(ui.texts(), ElementsAre("Error 2 occurred when starting Help Compiler."));
    EXPECT_FALSE(waitedAfterOk);
}

TEST_F(HelpDialog, AHostileNotebookNameRunsNothingButTheCompiler) {
    EnvGuard home("HOME", book.dir.file("home"));
    fs::create_directory(book.dir.file("home"));
    WriteFileBytes(book.dir.file("home/keep"), "x");
    EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_success.sh"));
    notebook = book.Notebook("a;rm -rf ~.LFB");
    paths = DeriveHelpPaths(notebook);
    EXPECT_EQ(paths.prefix, "armrf");
    helpSettings().deleteTemporaryFiles = 0;
    EXPECT_EQ(Run([](THelpRtf& d) { PressOk(d); }), kOk);
    EXPECT_TRUE(FileThere(book.dir.file("home/keep")));
    EXPECT_THAT(Remaining(), ElementsAre("RTF", "HPJ", "HPO", "BAT", ".PH", "HLP"));
    EXPECT_THAT(ReadFileBytes(paths.batch),
                testing::EndsWith("'" + paths.project + "' >'" + paths.log + "'\n"));
}

TEST_F(HelpDialog, AFailedGenerationEndsWithCancelAndKeepsWhatWasWritten) {
    book.Add("Broken", "[~JUMP Nowhere]\n");
    EXPECT_EQ(Run([](THelpRtf& d) {
                  PressOk(d);
                  EXPECT_EQ(d.Progress(), nullptr);
                  EXPECT_TRUE(d.OkButton()->isEnabled());
              }),
              kCancel);
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic 'Broken' in line "
                                        "'[~JUMP Nowhere]'"));
    EXPECT_THAT(Remaining(), ElementsAre("RTF"));
}

TEST_F(HelpDialog, AnUntitledNotebookIsRefused) {
    EXPECT_EQ(CreateHelp(&organizer, "Untitled", true, book.topics), kCancel);
    EXPECT_EQ(ui.dialogsRun, 0);
    EXPECT_THAT(ui.texts(), ElementsAre(kSaveBeforeHelp));
}

TEST(HelpProgressDialog, ShowsItsTwoLines) {
    THelpProgressDialog progress(nullptr);
    EXPECT_EQ(progress.objectName(), QStringLiteral("HELPPROGRESS"));
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("LeafBooks Help Creation"));
    ASSERT_TRUE(progress.Create());
    progress.SetStep("Writing Topics");
    progress.SetDetail("Alpha");
    EXPECT_EQ(progress.findChild<QLabel*>(QStringLiteral("102")), progress.StepLine());
    EXPECT_EQ(progress.StepLine()->text(), QStringLiteral("Writing Topics"));
    EXPECT_EQ(progress.DetailLine()->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(progress.DetailLine()->alignment(), Qt::AlignCenter);
    // The lines are message text (UTF-8).
    progress.SetDetail("/tmp/\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5.RTF");
    EXPECT_EQ(progress.DetailLine()->toolTip(),
              QString::fromUtf8("/tmp/\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5.RTF"));
}

} // namespace
} // namespace lfb::test
