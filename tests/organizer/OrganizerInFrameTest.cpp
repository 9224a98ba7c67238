// Organizers inside a shown frame: made through the factory, read at their first paint, sized
// as specified, reached by the frame's commands, and closed through their subwindows.
#include "OrganizerFixture.h"

#include "organizer/OrganizerFactory.h"
#include "organizer/OrganizerLayout.h"
#include "resources/qt/BuiltMenu.h"
#include "shell/OrganizerFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <fstream>
#include <iterator>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Each test gets its own shown frame, wired to the base fixture's editorFactory so that topics
// opened here create editors the test can inspect. The frame is rebuilt for each test, so no open
// child or registry entry carries over.
class OrganizerInFrame : public OrganizerTest {
protected:
    void SetUp() override {
        OrganizerTest::SetUp();
        frame = std::make_unique<TOrganizerFrame>(
            "LeafBooks", FrameWindows{.organizer = OrganizerFactoryFor(editorFactory),
                                      .aboutBox = {},
                                      .textViewer = {}});
        frame->resize(800, 600);
        frame->show();
        // An Organizer reads its file only when it is first painted, so the frame has to be on
        // screen before any test opens a notebook. Without this wait the loading loop in
        // OpenInFrame could run out of rounds.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The frame goes before the base fixture is torn down, because its children still use that
        // fixture's editors and recorded dialogs. Settle() then lets pending closings finish while
        // that state exists.
        frame.reset();
        Settle();
        OrganizerTest::TearDown();
    }

    // The Organizer the frame opened last, once it has painted and read its notebook.
    TOrganizer* OpenInFrame(const std::string& path) {
        // EXPECT is used because an ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(frame->OpenNotebookFile(path));
        // Held weakly: an Organizer whose notebook cannot be read closes itself meanwhile.
        QPointer<TOrganizer> organizer = dynamic_cast<TOrganizer*>(frame->ActiveChild());
        // Ends early once the notebook is loaded or the Organizer has gone, and after 100 rounds
        // at the latest. The result may therefore be null or still unloaded, and callers check it
        // before use.
        for (int i = 0; organizer && !organizer->IsLoaded() && i < 100; ++i)
            QCoreApplication::processEvents();
        return organizer;
    }
};

TEST_F(OrganizerInFrame, OpensReadsAtFirstPaintAndTakesItsSpecifiedSize) {
    WriteNotebook("A.LFB", {{"b", "x"}, {"a", "y"}});
    TOrganizer* organizer = OpenInFrame("A.LFB");
    ASSERT_NE(organizer, nullptr);
    EXPECT_TRUE(organizer->IsLoaded());
    // The topics were written as b, a, so this order can come only from sorting.
    EXPECT_EQ(ListNames(organizer), (Names{"a", "b"}));
    EXPECT_EQ(frame->OpenNotebookRegistry().Lookup("A.LFB"), organizer);
    EXPECT_EQ(frame->CurrentMenu()->Name(), "OrgdirMenu");

    QMdiSubWindow* sub = organizer->SubWindow();
    ASSERT_NE(sub, nullptr);
    // The expected size is worked out from the Organizer's own font, so the check holds whatever
    // font the test machine has.
    EXPECT_EQ(sub->size(), OrganizerInitialSize(DialogUnits::ForAverageCharacter(organizer->font())));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("A.LFB"));
    EXPECT_FALSE(sub->windowIcon().isNull());
}

TEST_F(OrganizerInFrame, OpeningAnOpenNotebookAgainBringsItsOrganizerForward) {
    WriteNotebook("A.LFB", {{"a", "y"}});
    // The absolute path is used both here and in the later dialog choice, so both openings name
    // the file alike.
    TOrganizer* first = OpenInFrame(fs::absolute("A.LFB").string());
    frame->NewNotebook();
    ASSERT_NE(frame->ActiveChild(), first);
    ui.files.push_back(fs::absolute("A.LFB").string());
    frame->OpenNotebook();
    EXPECT_EQ(frame->ActiveChild(), first);
    // Two means A.LFB and the new notebook; a third would show that A.LFB had been opened twice.
    EXPECT_EQ(frame->ChildrenOfKind(KindOrganizer).size(), 2u);
}

TEST_F(OrganizerInFrame, FrameAcceleratorCommandsReachTheActiveOrganizer) {
    WriteNotebook("A.LFB", {{"a", "y"}});
    TOrganizer* organizer = OpenInFrame("A.LFB");
    ASSERT_NE(organizer, nullptr);
    frame->activateWindow();
    // Keyboard shortcuts fire only in the active window, so the key clicks below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    organizer->TopicList()->setFocus();
    QTest::keyClick(organizer->TopicList(), Qt::Key_Delete);
    // The sole topic 'a' is selected by loading, which is why the question names it without any
    // selection being made here.
    EXPECT_EQ(ui.texts(), Names{"Do you really want to delete topic 'a' ?"});
    QTest::keyClick(organizer->TopicList(), Qt::Key_Insert);
    QTest::keyClick(organizer->TopicList(), Qt::Key_R, Qt::ControlModifier);
    // The keys are told apart by the prompts they raise: Insert must give the first title and
    // Ctrl+R the second.
    ASSERT_EQ(ui.inputRequests.size(), 2u);
    EXPECT_EQ(ui.inputRequests[0].title, "Add A Topic");
    EXPECT_EQ(ui.inputRequests[1].title, "Rename A Topic");
    EXPECT_TRUE(frame->DispatchCommand(CommandId::EditFindNext));
    EXPECT_EQ(ui.dialogsRun, 1) << "Find Next without an earlier Find asks for the text";
}

TEST_F(OrganizerInFrame, EditorsOpenInTheFrameAndCloseBeforeSaving) {
    WriteNotebook("A.LFB", {{"a", "y"}, {"b", "z"}});
    TOrganizer* organizer = OpenInFrame("A.LFB");
    ASSERT_NE(organizer, nullptr);
    organizer->OpenTopicByName("a");
    organizer->OpenTopicByName("b");
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(frame->ActiveChild(), editors[1].data());
    organizer->OpenTopicByName("a");
    // Still two requests after three openings: the second opening of "a" must find the editor it
    // already has.
    EXPECT_EQ(editorRequests.size(), 2u);
    EXPECT_EQ(frame->ActiveChild(), editors[0].data()) << "the open editor comes forward";

    EXPECT_TRUE(organizer->CloseTopicEditors());
    // The checks below want the editor objects gone and not merely closed, so pending deletions
    // have to run first.
    Settle();
    EXPECT_TRUE(editors[0].isNull());
    EXPECT_TRUE(editors[1].isNull());
    EXPECT_EQ(frame->ChildrenOfKind(KindTopicEditor).size(), 0u);
}

TEST_F(OrganizerInFrame, FailedLoadClosesTheSubwindowAndItsWorkDirectory) {
    // Opening succeeds even for a missing file, since nothing is read until the first paint. The
    // failure comes later, inside the event loop.
    ASSERT_TRUE(frame->OpenNotebookFile("MISSING.LFB"));
    const QPointer<TOrganizer> organizer = dynamic_cast<TOrganizer*>(frame->ActiveChild());
    ASSERT_FALSE(organizer.isNull());
    // Copied now, because the Organizer that could tell its work directory is gone by the time the
    // directory is checked.
    const std::string workDir = organizer->WorkDir();
    for (int i = 0; organizer && i < 100; ++i) {
        QCoreApplication::processEvents();
        Settle();
    }
    EXPECT_TRUE(organizer.isNull());
    EXPECT_FALSE(fs::exists(workDir));
    EXPECT_TRUE(WorkDirsLeft().empty());
    EXPECT_TRUE(frame->Children().empty());
    // A failed load has to undo the busy cursor and the disabled frame just as a successful one
    // does.
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(ui.frameEnabled);
}

TEST_F(OrganizerInFrame, CloseLeafbookClosesTheSubwindowOnceAllowed) {
    frame->NewNotebook();
    auto* organizer = dynamic_cast<TOrganizer*>(frame->ActiveChild());
    ASSERT_NE(organizer, nullptr);
    organizer->MarkChanged();
    // The first close takes Cancel and keeps the child; the second takes No and discards the
    // change, so the same command gives both outcomes.
    ui.answers = {Answer::Cancel, Answer::No};
    frame->DispatchCommand(CommandId::CloseChild);
    Settle();
    EXPECT_EQ(frame->Children().size(), 1u);
    frame->DispatchCommand(CommandId::CloseChild);
    Settle();
    EXPECT_TRUE(frame->Children().empty());
    EXPECT_EQ(frame->CurrentMenu()->Name(), "FrameMenu");
}

// Save Leafbook As onto a notebook another Organizer has open, however the name is spelt: the
// save is refused with a message before anything is asked or written, so that one file never
// has two Organizers saving over each other.
struct SaveOverCase {
    const char* label;
    // When true, the saving Organizer starts as a new, unnamed notebook instead of A.LFB.
    bool fromUntitled;
    const char* chosen; // relative to the test's folder, where "shelf/B.LFB" is open
    bool refused;
};

class SaveAsOntoAnOpenNotebook : public OrganizerInFrame,
                                 public ::testing::WithParamInterface<SaveOverCase> {
protected:
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // How many Organizers answer for the file at `path`.
    std::size_t OrganizersOf(const std::string& path) const {
        std::size_t n = 0;
        for (MdiChildInterface* child : frame->ChildrenOfKind(KindOrganizer))
            n += SameNotebookFile(child->RegistryName(), path);
        return n;
    }
};

TEST_P(SaveAsOntoAnOpenNotebook, IsRefusedBeforeAnythingIsWritten) {
    const SaveOverCase& c = GetParam();
    fs::create_directory("shelf");
    // Makes linked/B.LFB a second path to the very file that is open as shelf/B.LFB.
    fs::create_directory_symlink("shelf", "linked");
    const std::string other = fs::absolute("shelf/B.LFB").string();
    WriteNotebook(other, {{"b", "saved in B"}});
    const std::string savedB = Bytes(other);
    TOrganizer* b = OpenInFrame(other);
    ASSERT_NE(b, nullptr);
    TOrganizer* a = nullptr;
    if (c.fromUntitled) {
        ASSERT_TRUE(frame->NewNotebook());
        a = dynamic_cast<TOrganizer*>(frame->ActiveChild());
    } else {
        WriteNotebook("A.LFB", {{"a", "in A"}});
        a = OpenInFrame(fs::absolute("A.LFB").string());
    }
    ASSERT_NE(a, nullptr);
    a->MarkChanged();
    const std::string nameBefore = a->NotebookName();
    // fs::absolute only puts the current folder in front; it neither removes dots nor follows
    // links, so the odd spellings reach the save unchanged.
    const std::string chosen = fs::absolute(c.chosen).string();
    ui.files.push_back(chosen);
    // With Yes waiting, a wrongly asked overwrite question would let the save go on, and the byte
    // comparison would then catch it.
    ui.answers = {Answer::Yes}; // were an overwrite question asked

    Run(a, CommandId::SaveLeafbookAs);

    EXPECT_EQ(frame->OpenNotebookRegistry().Lookup(other), b);
    EXPECT_EQ(OrganizersOf(other), 1u);
    if (c.refused) {
        // Exactly one message is expected, and it quotes the path as chosen, not as the other
        // window has it.
        EXPECT_EQ(ui.texts(), Names{"Leafbook '" + chosen +
                                    "' is open in another window !\n"
                                    "Close it there before saving over it."});
        EXPECT_EQ(Bytes(other), savedB);
        EXPECT_EQ(a->NotebookName(), nameBefore);
        EXPECT_TRUE(a->IsChanged());
    } else {
        EXPECT_TRUE(ui.texts().empty()) << "a new file: nothing to ask";
        EXPECT_EQ(a->NotebookName(), chosen);
        EXPECT_FALSE(a->IsChanged());
        EXPECT_EQ(Bytes(other), savedB);
        EXPECT_EQ(frame->OpenNotebookRegistry().Lookup(chosen), a);
    }
}

// The last case relies on a file system that tells letter case apart: b.LFB is then a new file
// beside B.LFB, and refusing it would be wrong.
INSTANTIATE_TEST_SUITE_P(
    Spellings, SaveAsOntoAnOpenNotebook,
    ::testing::Values(SaveOverCase{"AsItIsOpen", false, "shelf/B.LFB", true},
                      SaveOverCase{"WithDots", false, "shelf/../shelf/./B.LFB", true},
                      SaveOverCase{"ThroughALinkedFolder", false, "linked/B.LFB", true},
                      SaveOverCase{"FromAnUntitledNotebook", true, "shelf/B.LFB", true},
                      SaveOverCase{"ANewFileNamedInOtherLetterCase", false, "shelf/b.LFB", false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace lfb::test
