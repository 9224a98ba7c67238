/*
 * Drives a TOrganizerFrame through its notebook, start-up, help and exit commands with no user
 * present. Answers are queued in ui beforehand, a command or a handed-over name sets the frame
 * going, and the outcome is read back from made, from the boxes ui recorded and from the frame's
 * children. Organizer windows are DummyChild objects built by a factory that logs what the frame
 * passed to it. Work directories are looked for on disk under StateFolder(), so several tests also
 * check that a refused or cancelled command leaves none there.
 */
#include "FrameFixture.h"
#include "RecordingHelpViewer.h"

#include "fileio/UserFolders.h"
#include "platform/HelpViewer.h"
#include "resources/Commands.h"

#include <QDialog>

#include <filesystem>
#include <fstream>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

// One call of the organizer factory: the two strings the frame passed in and the child it got
// back. The pointer is only for looking at the child; this record never deletes it.
struct MadeOrganizer {
    std::string name;
    std::string workDir;
    DummyChild* child;
};

class NotebookCommands : public FrameFixture {
protected:
    // The factory is put into windows before the base SetUp runs, so that it is in place for
    // whatever the base sets up from windows. It captures this, so each organizer made is logged
    // in the fixture.
    void SetUp() override {
        windows.organizer = [this](const std::string& name, const std::string& workDir,
                                   TOrganizerFrame* f) {
            auto* child = new DummyChild(f, KindOrganizer, "OrgdirMenu", name);
            made.push_back({name, workDir, child});
            return child;
        };
        FrameFixture::SetUp();
    }
    // The fixture's Organizer factory with `aboutBox`.
    FrameWindows WithAboutBox(AboutBoxFactory aboutBox) const {
        // Copies the organizer factory instead of moving it, so frames built this way log to the
        // same made vector and windows stays usable for the next call.
        return {.organizer = windows.organizer, .aboutBox = std::move(aboutBox), .textViewer = {}};
    }
    // Lists the work directories by name prefix. The iterator gives no fixed order, so callers
    // should rely on the count only, and it throws if the state folder itself is absent.
    static std::vector<std::string> WorkDirs() {
        std::vector<std::string> dirs;
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test: "NTWORK1" counts, "xNTWORK" does not.
        for (const auto& entry : fs::directory_iterator(*StateFolder()))
            if (entry.path().filename().string().rfind("NTWORK", 0) == 0)
                dirs.push_back(entry.path().string());
        return dirs;
    }

    // Filled in creation order, by the fixture's frame and by frames built with WithAboutBox
    // alike, so an index tells which organizer came first.
    std::vector<MadeOrganizer> made;
};

TEST_F(NotebookCommands, TwoNewCommandsGiveTwoUntitledOrganizersWithTheirOwnWorkDirectories) {
    frame->DispatchCommand(CommandId::NewLeafbook);
    frame->DispatchCommand(CommandId::NewLeafbook);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].name, "Untitled");
    EXPECT_EQ(made[1].name, "Untitled");
    // Both windows carry the same name, so the work directory is what keeps the two unsaved
    // notebooks apart.
    EXPECT_NE(made[0].workDir, made[1].workDir);
    for (const auto& m : made) {
        EXPECT_TRUE(fs::is_directory(m.workDir)) << m.workDir;
        EXPECT_EQ(fs::path(m.workDir).parent_path(), *StateFolder());
    }
    EXPECT_EQ(frame->ChildrenOfKind(KindOrganizer).size(), 2u);
    EXPECT_EQ(frame->ActiveChild(), made[1].child);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookCommands, WithoutAnOrganizerFactoryNewShowsMessage5AndLeavesNoDirectory) {
    // Built without any window factories, unlike the fixture's frame, so New has nothing to make
    // an Organizer with.
    TOrganizerFrame bare("LeafBooks");
    bare.DispatchCommand(CommandId::NewLeafbook);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "No more memory is available. Please stop other applications and retry.");
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    // Holds whether the directory was never made or was made and removed again; what counts is
    // that none remains after the failure.
    EXPECT_TRUE(WorkDirs().empty());
    EXPECT_TRUE(bare.Children().empty());
}

TEST_F(NotebookCommands, AWorkDirectoryThatCannotBeMadeGivesMessage3AndNoWindow) {
    // No work-area folder (a file stands where it would be), and a current directory that
    // has been removed: no work directory can be made, whoever runs this.
    std::ofstream("in-the-way") << "x";
    // The environment and the current directory belong to the whole process, so both are put back
    // below before the checks.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", (fs::current_path() / "in-the-way").string().c_str());
    const fs::path gone = fs::current_path() / "gone";
    fs::create_directory(gone);
    // Linux lets a process stand in a directory that is then removed; from there on, creating
    // anything by a relative path fails.
    fs::current_path(gone);
    fs::remove(gone);
    frame->DispatchCommand(CommandId::NewLeafbook);
    // Uses the path saved earlier, because fs::current_path() cannot name a directory that no
    // longer exists.
    fs::current_path(gone.parent_path());
    qputenv("XDG_STATE_HOME", state);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Can not create temporary files !"}));
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(frame->Children().empty());
}

TEST_F(NotebookCommands, OpenAsksWithTheNotebookFilterAndKeepsTheDialogOpenOnOtherNames) {
    const std::string chosen = (fs::current_path() / "Notes.LFB").string();
    // Three names that must be turned down, then a good one: a different extension, an extension
    // with a letter too many, and the letters without a dot.
    ui.files = {"letter.TXT", "notes.lfbx", "LFB", chosen};
    frame->DispatchCommand(CommandId::OpenLeafbook);
    // Four answers but one request: the refused names were handled inside the same dialog, not by
    // asking again.
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const FileRequest& r = ui.fileRequests[0];
    EXPECT_EQ(r.kind, FileRequest::Kind::Open);
    EXPECT_EQ(r.owner, frame.get());
    EXPECT_EQ(r.title, "Open a LeafBook File");
    EXPECT_EQ(r.filterDescription, "LeafBooks Files (*.LFB)");
    EXPECT_EQ(r.filterPattern, "*.LFB");
    EXPECT_EQ(r.initialName, "*.LFB");
    EXPECT_EQ(r.flags, 0x9024u);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, chosen);
    EXPECT_EQ(made[0].child->windowTitle().toStdString(), chosen);
    EXPECT_TRUE(fs::is_directory(made[0].workDir));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookCommands, CancelledOpenChangesNothing) {
    // No answer is queued in ui.files, which here plays the user cancelling the dialog.
    frame->DispatchCommand(CommandId::OpenLeafbook);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(WorkDirs().empty());
}

TEST_F(NotebookCommands, OpeningAnOpenNotebookBringsItsOrganizerForward) {
    ui.files = {"/books/a.LFB"};
    frame->DispatchCommand(CommandId::OpenLeafbook);
    ASSERT_EQ(made.size(), 1u);
    // The Organizer registers itself at its first paint.
    made[0].child->registryName = "/books/a.LFB";
    // A second organizer becomes active and the first is minimized, so the checks at the end can
    // pass only if the repeated Open really activates and restores the first one.
    frame->DispatchCommand(CommandId::NewLeafbook);
    frame->SubWindowOf(made[0].child)->showMinimized();
    // One directory for a.LFB and one for the untitled notebook. The count must still be 2 after
    // the repeated Open, which shows that no directory is left over from it.
    ASSERT_EQ(WorkDirs().size(), 2u);

    ui.files = {"/books/a.LFB"};
    frame->DispatchCommand(CommandId::OpenLeafbook);
    EXPECT_EQ(made.size(), 2u); // no second window
    EXPECT_EQ(WorkDirs().size(), 2u);
    EXPECT_EQ(frame->ActiveChild(), made[0].child);
    EXPECT_FALSE(frame->SubWindowOf(made[0].child)->isMinimized());
}

struct CheckCase {
    const char* path;
    bool accepted;
};

// The last four characters decide, in either case of letters. "NOTES.LFB.TXT" ends in ".TXT" and
// "a.LFBX" in "LFBX", so both fail, while ".LFB" passes with nothing before the dot. ".LF" and the
// empty path are shorter than the extension and must be refused without reading before their
// start.
TEST(NotebookNameCheck, AcceptsOnlyNotebookNames) {
    const CheckCase cases[] = {
        {"/home/u/NOTES.LFB", true},
        {"/home/u/notes.lfb", true},
        {"x.Lfb", true},
        {".LFB", true},
        {"/home/u/NOTES.TXT", false},
        {"/home/u/NOTES", false},
        {"NOTES.LFB.TXT", false},
        {"LFB", false},
        {".LF", false},
        {"", false},
        {"a.LFBX", false},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(TOrganizerFrame::AcceptNotebookName(c.path), c.accepted) << c.path;
}

// --- Start-up, Help, About, Exit --------------------------------------------------------

using FrameStartup = NotebookCommands;

TEST_F(FrameStartup, AboutBoxThenTheCommandLineNotebook) {
    std::vector<bool> modes;
    // Accepting the box lets the start-up go on to the notebook; a rejected box ends it.
    ui.dialogs.push_back([](QDialog*) { return int(QDialog::Accepted); });
    TOrganizerFrame starting("LeafBooks", WithAboutBox([&](QWidget* parent, bool startup) {
                                 modes.push_back(startup);
                                 return std::make_unique<QDialog>(parent);
                             }),
                             "/books/start.LFB");
    starting.RunStartup();
    // A second run would add another entry to modes and another organizer, so the counts below
    // catch it.
    starting.RunStartup(); // once only
    EXPECT_EQ(modes, (std::vector<bool>{true}));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "/books/start.LFB");
    EXPECT_EQ(ErrorOwner, &starting);
    EXPECT_EQ(starting.Children().size(), 1u);
}

TEST_F(FrameStartup, NotebooksHandedOverByLaterStartsOpenAfterTheStartupBox) {
    TOrganizerFrame starting("LeafBooks", WithAboutBox([](QWidget* parent, bool) {
                                 return std::make_unique<QDialog>(parent);
                             }),
                             "/books/start.LFB");
    // While the start-up box is up, a later start hands over two notebooks.
    ui.dialogs.push_back([&](QDialog*) {
        // These calls arrive while RunStartup is still waiting inside the box, so the names have
        // to be kept for later; made is checked before the box closes.
        starting.OpenHandedOver("/books/b.LFB");
        starting.OpenHandedOver("/books/c.LFB");
        EXPECT_TRUE(made.empty());
        return int(QDialog::Accepted);
    });
    starting.RunStartup();
    // The command-line notebook opens first, then the handed-over ones in the order they came.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].name, "/books/start.LFB");
    EXPECT_EQ(made[1].name, "/books/b.LFB");
    EXPECT_EQ(made[2].name, "/books/c.LFB");

    // Afterwards at once; an open one comes to the front instead of a second window.
    made[1].child->registryName = "/books/b.LFB";
    starting.OpenHandedOver("/books/b.LFB");
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(starting.ActiveChild(), made[1].child);
    starting.OpenHandedOver("/books/d.LFB");
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[3].name, "/books/d.LFB");
}

TEST_F(FrameStartup, ANotebookHandedOverDuringALongOperationOpensWhenItIsOver) {
    // The fixture's frame has run its start-up. A print job, say, lets the request in.
    BeginBusy();
    frame->OpenHandedOver("/books/later.LFB");
    // Keeps the event loop running for half a second, so that a deferred open would have its
    // chance to happen too early.
    QTest::qWait(500);
    EXPECT_TRUE(made.empty());
    EndBusy();
    // The open may come from the event loop some time after EndBusy returns, hence a wait with a
    // limit and not an immediate check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return made.size() == 1; }, 5000));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "/books/later.LFB");
}

TEST_F(FrameStartup, EscapeOnTheStartupBoxEndsTheProgram) {
    ui.dialogs.push_back([](QDialog*) { return int(QDialog::Rejected); });
    TOrganizerFrame starting("LeafBooks", WithAboutBox([](QWidget* parent, bool) {
                                 return std::make_unique<QDialog>(parent);
                             }),
                             "/books/start.LFB");
    // Shown first, so that being invisible afterwards means the frame was closed and not that it
    // never appeared.
    starting.show();
    starting.RunStartup();
    EXPECT_FALSE(starting.isVisible());
    EXPECT_TRUE(made.empty());
}

TEST_F(FrameStartup, AStartupBoxThatCannotBeMadeGivesMessage5AndEnds) {
    // No dialog answer is queued: with a null box there is nothing to run, and the start-up has to
    // report the failure and close the frame.
    TOrganizerFrame starting("LeafBooks", WithAboutBox([](QWidget*, bool) { return nullptr; }),
                             "/books/start.LFB");
    starting.show();
    starting.RunStartup();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                              "No more memory is available. Please stop other applications "
                              "and retry."}));
    EXPECT_FALSE(starting.isVisible());
}

TEST_F(FrameStartup, FirstPaintRunsTheStartup) {
    int startups = 0;
    ui.dialogs.push_back([](QDialog*) { return int(QDialog::Accepted); });
    TOrganizerFrame starting("LeafBooks", WithAboutBox([&](QWidget* parent, bool) {
                                 ++startups;
                                 return std::make_unique<QDialog>(parent);
                             }));
    EXPECT_FALSE(starting.StartupDone());
    starting.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&starting));
    // Exposure alone does not prove that the start-up has run, so the factory's counter is waited
    // for as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return startups == 1; }));
    EXPECT_TRUE(starting.StartupDone());
    // Forces one more paint; the counter must stay at 1, as only the first paint may run the
    // start-up.
    starting.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(startups, 1);
}

TEST_F(FrameStartup, HelpAndAboutCommands) {
    RecordingHelpViewer help;
    frame->DispatchCommand(CommandId::HelpContents);
    frame->DispatchCommand(CommandId::HelpOnHelp);
    EXPECT_EQ(help.requests,
              (std::vector<std::string>{"contents LEAFBOOK.HLP", "helponhelp LEAFBOOK.HLP"}));

    std::vector<bool> modes;
    TOrganizerFrame withBox("LeafBooks", WithAboutBox([&](QWidget* parent, bool startup) {
                                modes.push_back(startup);
                                return std::make_unique<QDialog>(parent);
                            }));
    withBox.DispatchCommand(CommandId::About);
    // The same factory serves both uses: the flag is false from the About command and true from
    // the start-up.
    EXPECT_EQ(modes, (std::vector<bool>{false}));
    EXPECT_EQ(ui.dialogsRun, 1);

    TOrganizerFrame failing("LeafBooks", WithAboutBox([](QWidget*, bool) { return nullptr; }));
    failing.DispatchCommand(CommandId::About);
    // Counts the boxes of the whole test, so it also shows that the help commands and the working
    // About box raised none.
    EXPECT_EQ(ui.texts().size(), 1u);
}

// Three attempts at Exit: a child refuses, then the help viewer refuses, then both agree. Help is
// asked to quit only after the children have agreed, so a refused close leaves it running.
TEST_F(FrameStartup, ExitRunsTheCloseQueryThenQuitsHelp) {
    RecordingHelpViewer help;
    DummyChild* editor = Add(KindTopicEditor);
    DummyChild* organizer = Add(KindOrganizer);
    organizer->allowClose = false;
    frame->DispatchCommand(CommandId::Exit);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(editor->queries, 1);
    EXPECT_TRUE(help.requests.empty());

    organizer->allowClose = true;
    help.allowQuit = false; // the viewer refuses: the frame stays
    frame->DispatchCommand(CommandId::Exit);
    EXPECT_TRUE(frame->isVisible());
    Flush();

    help.allowQuit = true;
    frame->DispatchCommand(CommandId::Exit);
    EXPECT_FALSE(frame->isVisible());
    // Two quit requests for three exits: the first stopped at the organizer, and the second and
    // third each reached the viewer.
    EXPECT_EQ(help.requests, (std::vector<std::string>{"quit LEAFBOOK.HLP", "quit LEAFBOOK.HLP"}));
}

} // namespace
} // namespace lfb::test
