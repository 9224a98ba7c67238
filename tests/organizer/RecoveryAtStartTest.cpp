// The start of a program whose last run left work areas behind: each notebook taken back gets
// one Organizer, and that Organizer, with the taken-back changes, is the one a later request
// for the same file (the command line, a later start, File Open) brings forward.
#include "LeftWorkArea.h"
#include "OrganizerFixture.h"

#include "organizer/OrganizerFactory.h"
#include "recovery/OrphanedAreas.h"
#include "recovery/WorkAreaRecord.h"
#include "shell/OrganizerFrame.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QTest>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

class RecoveryAtStart : public OrganizerTest {
protected:
    // A notebook file of one topic "Alpha", and a work area left for it by a program that
    // was ended while `typed` was in Alpha's editor.
    std::string LeaveArea(const std::string& notebookName, const std::string& typed) {
        const std::string notebook = fs::absolute(notebookName).string();
        WriteNotebook(notebook, {{"Alpha", "saved text\r\n"}});
        return LeaveWorkArea(notebook, "Alpha", "saved text\r\n", typed);
    }

    // Starts a frame with `commandLine` as the program does, and waits until every
    // Organizer it made has read its notebook.
    void Start(const std::string& commandLine) {
        frame = std::make_unique<TOrganizerFrame>(
            "LeafBooks",
            FrameWindows{.organizer = OrganizerFactoryFor(editorFactory), .aboutBox = {},
                         .textViewer = {}},
            commandLine);
        frame->resize(800, 600);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->RunStartup(); // what the first paint queues, at once
        Settle();
    }
    void Settle() {
        auto loaded = [this] {
            for (TOrganizer* organizer : Organizers())
                if (!organizer->IsLoaded())
                    return false;
            return true;
        };
        for (int i = 0; i < 200 && !loaded(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        OrganizerTest::Settle();
    }
    std::vector<TOrganizer*> Organizers() const {
        std::vector<TOrganizer*> out;
        for (MdiChildInterface* child : frame->ChildrenOfKind(KindOrganizer))
            out.push_back(dynamic_cast<TOrganizer*>(child));
        return out;
    }
    TOrganizer* Active() const { return dynamic_cast<TOrganizer*>(frame->ActiveChild()); }
    static std::string AlphaText(TOrganizer* organizer) {
        const std::string work = WorkPath(organizer, "Alpha");
        std::ifstream in(work, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void TearDown() override {
        frame.reset();
        OrganizerTest::Settle();
        OrganizerTest::TearDown();
    }
};

// The same notebook named on the command line in each spelling a user may type or a desktop
// may hand over.
struct Spelling {
    const char* label;
    const char* commandLine; // relative to the test's folder
};

class RecoveredNotebookOnTheCommandLine : public RecoveryAtStart,
                                          public ::testing::WithParamInterface<Spelling> {};

TEST_P(RecoveredNotebookOnTheCommandLine, OpensOnceWithTheRecoveredChanges) {
    fs::create_directory("shelf");
    fs::create_directory_symlink("shelf", "linked");
    LeaveArea("shelf/Book.LFB", "typed after the save\r\n");
    ui.answers = {Answer::Yes};
    Start(fs::absolute(GetParam().commandLine).lexically_normal().string());
    ASSERT_EQ(ui.boxes.size(), 1u) << "the recovery question only";
    const std::vector<TOrganizer*> open = Organizers();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(Active(), open[0]);
    EXPECT_TRUE(open[0]->IsChanged());
    EXPECT_EQ(AlphaText(open[0]), "typed after the save\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, RecoveredNotebookOnTheCommandLine,
    ::testing::Values(Spelling{"AsRecorded", "shelf/Book.LFB"},
                      Spelling{"WithDots", "shelf/../shelf/./Book.LFB"},
                      Spelling{"ThroughALinkedFolder", "linked/Book.LFB"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RecoveryAtStart, DiscardedChangesLeaveTheNotebookAsSaved) {
    LeaveArea("Book.LFB", "typed after the save\r\n");
    ui.answers = {Answer::No};
    Start(fs::absolute("Book.LFB").string());
    EXPECT_TRUE(FindOrphanedAreas().empty());
    const std::vector<TOrganizer*> open = Organizers();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0]->IsChanged());
    EXPECT_EQ(AlphaText(open[0]), "saved text\r\n");
}

TEST_F(RecoveryAtStart, TheCommandLineNotebookComesInFrontOfAnotherRecoveredOne) {
    LeaveArea("Other.LFB", "other typing\r\n");
    LeaveArea("Book.LFB", "book typing\r\n");
    ui.answers = {Answer::Yes, Answer::Yes};
    Start(fs::absolute("Book.LFB").string());
    const std::vector<TOrganizer*> open = Organizers();
    ASSERT_EQ(open.size(), 2u);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NotebookName(), fs::absolute("Book.LFB").string());
    EXPECT_EQ(AlphaText(Active()), "book typing\r\n");
}

TEST_F(RecoveryAtStart, LaterRequestsForTheRecoveredNotebookBringItForward) {
    fs::create_directory_symlink(".", "here");
    LeaveArea("Book.LFB", "typed after the save\r\n");
    ui.answers = {Answer::Yes};
    Start({});
    ASSERT_EQ(Organizers().size(), 1u);
    TOrganizer* recovered = Organizers()[0];
    frame->NewNotebook();
    Settle();

    frame->OpenHandedOver(fs::absolute("Book.LFB").string()); // a later start's
    Settle();
    EXPECT_EQ(Active(), recovered);
    frame->NewNotebook();
    Settle();
    ui.files.push_back(fs::absolute("here/Book.LFB").string()); // File Open, through a link
    frame->OpenNotebook();
    Settle();
    EXPECT_EQ(Active(), recovered);
    EXPECT_EQ(Organizers().size(), 3u) << "the recovered one and two untitled";
    EXPECT_EQ(AlphaText(recovered), "typed after the save\r\n");
}

TEST_F(RecoveryAtStart, ASecondAreaOfARecoveredNotebookWaitsForTheNextStart) {
    // Which of the two comes back first is not the point (two areas changed in the same
    // second come in the folder's order): one is asked about and adopted, the other is kept.
    const std::string first = LeaveArea("Book.LFB", "first typing\r\n");
    const std::string second = LeaveArea("Book.LFB", "second typing\r\n");
    ui.answers = {Answer::Yes, Answer::Yes};
    Start(fs::absolute("Book.LFB").string());
    EXPECT_EQ(ui.boxes.size(), 1u);
    ASSERT_EQ(Organizers().size(), 1u);
    const std::string adopted = AlphaText(Organizers()[0]);
    ASSERT_TRUE(adopted == "first typing\r\n" || adopted == "second typing\r\n") << adopted;
    const std::string& kept = adopted == "first typing\r\n" ? second : first;
    EXPECT_TRUE(fs::exists(kept / fs::path(kWorkAreaRecordName)));
}

TEST_F(RecoveryAtStart, NotebooksThatDifferOnlyInLetterCaseAreTwoFiles) {
    WriteNotebook("Book.LFB", {{"a", "x"}});
    WriteNotebook("BOOK.LFB", {{"b", "y"}});
    Start(fs::absolute("Book.LFB").string());
    ui.files.push_back(fs::absolute("BOOK.LFB").string());
    frame->OpenNotebook();
    Settle();
    const std::vector<TOrganizer*> open = Organizers();
    ASSERT_EQ(open.size(), fs::equivalent("Book.LFB", "BOOK.LFB") ? 1u : 2u);
}

// A left area whose changes are no editor's text (here a topic deleted from the list) is not
// offered as "0 topics changed", which reads as nothing to recover.
TEST_F(RecoveryAtStart, ChangesWithoutEditorTextAreOfferedWithoutACount) {
    const std::string notebook = fs::absolute("Book.LFB").string();
    WriteNotebook(notebook, {{"Alpha", "saved text\r\n"}, {"Beta", "gone text\r\n"}});
    Notebook left;
    left.workDir = MakeWorkDir().value_or(std::string());
    const std::string work = NextWorkFileName(left);
    ASSERT_TRUE(WriteWorkFile(work, "saved text\r\n"));
    ASSERT_TRUE(left.topics.AddTopic("Alpha", work));
    left.changed = true; // Beta deleted, the notebook not saved
    ASSERT_TRUE(WriteWorkAreaRecord(left, notebook));
    SetOwner(left.workDir, GoneOwner());

    ui.answers = {Answer::Cancel};
    Start({});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.starts_with("Recover the unsaved changes of Book.LFB (last changed "
                                             "at "))
        << ui.boxes[0].text;
    EXPECT_EQ(FindOrphanedAreas().size(), 1u) << "Cancel keeps it for the next start";
}

// Taking back a notebook whose file is gone since: the error, then the word that the changes
// are kept, and the area is still there for the next start.
TEST_F(RecoveryAtStart, ANotebookMovedAwayKeepsItsChangesForTheNextStart) {
    // Beta was never opened, so its text is only in the notebook file.
    const std::string notebook = fs::absolute("Book.LFB").string();
    WriteNotebook(notebook, {{"Alpha", "saved text\r\n"}, {"Beta", "only in the file\r\n"}});
    Notebook left;
    left.workDir = MakeWorkDir().value_or(std::string());
    ASSERT_TRUE(LoadNotebook(left, notebook));
    const std::optional<std::string> work = left.topics.WorkPathOf("Alpha");
    ASSERT_TRUE(work);
    std::ofstream(UnsavedPathOf(*work), std::ios::binary) << "typed after the save\r\n";
    ASSERT_TRUE(WriteWorkAreaRecord(left, notebook));
    SetOwner(left.workDir, GoneOwner());
    fs::rename("Book.LFB", "Moved.LFB");
    ui.answers = {Answer::Yes};
    Start({});
    EXPECT_TRUE(Organizers().empty());
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "The unsaved changes of Leafbook '" +
                                        fs::absolute("Book.LFB").string() +
                                        "' are kept and offered again at the next start.");
    const std::vector<OrphanedArea> areas = FindOrphanedAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].unsavedTopics, 1);
}

} // namespace
} // namespace lfb::test
