// Create Help (120) and Test Help (121) of the Organizer.
#include "CaseName.h"
#include "EnvGuard.h"
#include "RecordingHelpViewer.h"
#include "helpgen/CompilerAssociation.h"
#include "helpgen/qt/HelpRtf.h"
#include "organizer/OrganizerFixture.h"
#include "organizer/TextsOfEveryKind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Presses the dialog's OK with the title "Book" and waits until its compiler has finished.
int AcceptAsBook(THelpRtf* dialog) {
    dialog->TitleEdit()->setText(QStringLiteral("Book"));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    while (dialog->WaitingForCompiler())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog->result();
}

class OrganizerHelp : public OrganizerTest {
protected:
    ScriptedUi ui;
    RecordingHelpViewer viewer;
    TempDir dir;

    void SetUp() override {
        OrganizerTest::SetUp();
        helpSettings() = HelpSettings{};
    }
    std::string Saved() {
        return WriteNotebook(dir.file("BOOK.LFB"), {{"Alpha", "See [~JUMP Beta].\n"},
                                                    {"Beta", "Back to [~REF Alpha].\n"}});
    }
};

TEST_F(OrganizerHelp, CreateHelpRunsTheDialogForTheNotebookOwnedByTheOrganizer) {
    TOrganizer* organizer = Open(Saved());
    THelpRtf* shown = nullptr;
    ui.dialogs.push_back([&](QDialog* d) {
        shown = qobject_cast<THelpRtf*>(d);
        EXPECT_EQ(d->parentWidget(), organizer);
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
        EXPECT_EQ(shown->Paths().rtf, dir.file("BOOK.RTF"));
        return d->result();
    });
    EXPECT_TRUE(Run(organizer, CommandId::CreateHelp));
    EXPECT_NE(shown, nullptr);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(OrganizerHelp, AnUntitledNotebookIsAskedToBeSavedFirst) {
    TOrganizer* organizer = Open("Untitled");
    ASSERT_TRUE(organizer->IsUntitled());
    EXPECT_TRUE(Run(organizer, CommandId::CreateHelp));
    EXPECT_EQ(ui.dialogsRun, 0);
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    EXPECT_THAT(ui.texts(), ElementsAre(kSaveBeforeHelp, kSaveBeforeHelp));
    EXPECT_THAT(viewer.requests, IsEmpty());
}

TEST_F(OrganizerHelp, TestHelpOpensWhatCreateHelpMade) {
    TOrganizer* organizer = Open(Saved());
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    EXPECT_THAT(ui.texts(), ElementsAre("Help File '" + dir.file("BOOK.HLP") +
                                        "' not found !\nYou must create it first by Menu "
                                        "Tools-Create Help."));
    ui.boxes.clear();

    EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_success.sh"));
    ui.answers = {Answer::No};
    ui.dialogs.push_back([&](QDialog* d) {
        return AcceptAsBook(static_cast<THelpRtf*>(d));
    });
    EXPECT_TRUE(Run(organizer, CommandId::CreateHelp));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].owner, organizer);
    EXPECT_THAT(viewer.requests, IsEmpty());
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    EXPECT_THAT(viewer.requests, ElementsAre("open " + dir.file("BOOK.HLP")));
}

TEST_F(OrganizerHelp, TestHelpOpensTheWebHelpWhenThatIsWhatWasMade) {
    TOrganizer* organizer = Open(Saved());
    const HelpPaths paths = DeriveHelpPaths(dir.file("BOOK.LFB"));
    helpSettings().output = HelpOutput::WebHelp;
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    EXPECT_THAT(ui.texts(), ElementsAre("Help File '" + paths.webIndex +
                                        "' not found !\nYou must create it first by Menu "
                                        "Tools-Create Help."));
    std::filesystem::create_directory(paths.web);
    std::ofstream(paths.webIndex) << "<!DOCTYPE html>";
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    // Also when this run's choice is the help file but only web help was made.
    helpSettings().output = HelpOutput::WinHelp;
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    EXPECT_THAT(viewer.requests,
                ElementsAre("open " + paths.webIndex, "open " + paths.webIndex));
}

TEST_F(OrganizerHelp, TestHelpOpensTheCompiledHtmlHelpWhenThatIsWhatWasMade) {
    TOrganizer* organizer = Open(Saved());
    const HelpPaths paths = DeriveHelpPaths(dir.file("BOOK.LFB"));
    std::ofstream(paths.help) << "help";
    helpSettings().output = HelpOutput::HtmlHelp;
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp)); // only the WinHelp file so far
    std::ofstream(paths.compiledHtml) << "ITSF";
    EXPECT_TRUE(Run(organizer, CommandId::TestHelp));
    helpSettings().output = HelpOutput::WinHelp;
    EXPECT_THAT(viewer.requests, ElementsAre("open " + paths.help, "open " + paths.compiledHtml));
}

struct HelpCase {
    const char* label;
    HelpOutput output;
    NotebookKind notebook;
};
void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.label;
}

class CreateHelpReads : public OrganizerHelp, public ::testing::WithParamInterface<HelpCase> {
protected:
    // Runs Create Help to its end and gives what it wrote: the topic file, or every page of
    // the web help.
    std::string CreateHelp(TOrganizer* organizer) {
        EnvGuard compiler(kHelpCompilerVariable, FakeCompiler("fake_hc_success.sh"));
        ui.answers = {Answer::No}; // not tested now
        ui.dialogs.push_back([&](QDialog* d) {
            auto* dialog = static_cast<THelpRtf*>(d);
            dialog->OutputBox()->setCurrentIndex(GetParam().output == HelpOutput::WebHelp ? 1 : 0);
            dialog->DeleteTempBox()->setChecked(false);
            return AcceptAsBook(dialog);
        });
        EXPECT_TRUE(Run(organizer, CommandId::CreateHelp));
        const HelpPaths paths = DeriveHelpPaths(dir.file("BOOK.LFB"));
        if (GetParam().output == HelpOutput::WinHelp)
            return ReadBytes(paths.rtf);
        std::vector<std::filesystem::path> pages;
        for (const auto& entry : std::filesystem::directory_iterator(paths.web))
            pages.push_back(entry.path());
        std::sort(pages.begin(), pages.end());
        std::string all;
        for (const auto& page : pages)
            all += page.filename().string() + "\n" + ReadBytes(page.string());
        return all;
    }
};

// A notebook opened with its texts left in its file and one topic edited: Create Help reads
// the edited text from its work file and every other from the notebook file, making no work
// file, and writes what it writes from work files.
TEST_P(CreateHelpReads, WhatTheWorkFilesGiveAndMakesNoWorkFile) {
    const std::string path = dir.file("BOOK.LFB");
    WriteBytes(path, TextsOfEveryKind(GetParam().notebook));
    TOrganizer* organizer = Open(path);
    const std::string& workDir = organizer->Book().workDir;
    ASSERT_NE(OpenEditorOn(organizer, kEdited), nullptr);
    std::ofstream(WorkPath(organizer, kEdited), std::ios::binary) << kEditedText;

    const std::string inPlace = CreateHelp(organizer);
    EXPECT_EQ(FilesIn(workDir), 1u) << "only the edited topic has a work file";
    EXPECT_THAT(inPlace, ::testing::HasSubstr("after the edit"));
    for (const std::string& name : organizer->Book().topics.SortedNames())
        ASSERT_FALSE(WorkPath(organizer, name).empty()) << name;
    EXPECT_EQ(CreateHelp(organizer), inPlace);
    ASSERT_EQ(ui.boxes.size(), 2u) << "the offers to test the help, and nothing else";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CreateHelpReads,
    ::testing::Values(HelpCase{"WinHelp", HelpOutput::WinHelp, kWindows1252Notebook},
                      HelpCase{"WinHelp UTF-8", HelpOutput::WinHelp, kUtf8Notebook},
                      HelpCase{"web help", HelpOutput::WebHelp, kWindows1252Notebook},
                      HelpCase{"web help UTF-8", HelpOutput::WebHelp, kUtf8Notebook}),
    NamedBy(&HelpCase::label));

} // namespace
} // namespace lfb::test
