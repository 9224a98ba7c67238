// The Organizer's life: first-paint load, registration, the close check with its questions,
// Save and Save As, destruction, Test Help and the window's layout.
#include "OrganizerFixture.h"

#include "RecordingHelpViewer.h"
#include "TextSamples.h"
#include "fileio/TextFile.h"
#include "organizer/OrganizerLayout.h"
#include "store/NotebookLock.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

// Reads a notebook file back through the real loader into a scratch Notebook with its own work
// directory, so the Organizer under test is not involved. A file that cannot be loaded gives an
// empty list. The scratch directory is removed on either path, which keeps later checks for
// leftover work directories valid.
std::vector<std::string> NamesInFile(const std::string& path) {
    Notebook book;
    book.workDir = *MakeWorkDir();
    std::vector<std::string> names;
    if (LoadNotebook(book, path))
        names = book.topics.SortedNames();
    RemoveWorkArea(book);
    return names;
}

TEST_F(OrganizerTest, LoadFillsTheSortedListSelectsTheFirstAndRegisters) {
    WriteNotebook("A.LFB", {{"b", "two"}, {"C", "three"}, {"a", "one"}});
    TOrganizer* organizer = Open("A.LFB");

    EXPECT_TRUE(organizer->IsLoaded());
    // Sorting ignores letter case: by plain byte values "C" would come before "a" and "b".
    EXPECT_EQ(ListNames(organizer), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(organizer->RegistryName(), "A.LFB");
    EXPECT_FALSE(organizer->IsChanged());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(ui.busyCursor);

    // The texts stay in the notebook file until a topic needs its work file.
    const std::string workDir = organizer->WorkDir();
    // Loading three topics creates no work files; opening "b" below creates exactly one, for that
    // topic alone.
    EXPECT_EQ(FilesIn(workDir), 0u);
    organizer->OpenTopicByName("b");
    EXPECT_EQ(FilesIn(workDir), 1u);
    // Deleted directly, without the close check, to show that destruction by itself removes the
    // work directory.
    delete organizer;
    EXPECT_FALSE(fs::exists(workDir));
}

// A notebook a merge left with conflict topics says so once, on opening, naming them.
TEST_F(OrganizerTest, ConflictTopicsAreListedOnceOnOpening) {
    WriteNotebook("A.LFB", {{"Plan", "ours"},
                            {"Plan (conflict)", "theirs"},
                            {"Notes (conflict 2)", "x"},
                            {"Other", "y"}});
    TOrganizer* organizer = Open("A.LFB");
    EXPECT_TRUE(organizer->IsLoaded());
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& text = ui.boxes[0].text;
    // The single search string fixes the indentation, the order and that nothing stands between
    // the two names. Notes comes first although the file was written with Plan first, so the list
    // is sorted.
    EXPECT_NE(text.find("    Notes (conflict 2)\n    Plan (conflict)\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Other"), std::string::npos) << text;
    EXPECT_FALSE(organizer->IsChanged());
    // Asks for another paint, since loading hangs on painting and the message must not come back
    // with it.
    organizer->update();
    Settle();
    EXPECT_EQ(ui.boxes.size(), 1u) << "said once";
}

TEST_F(OrganizerTest, NothingIsReadUntilTheWindowFirstPaints) {
    WriteNotebook("A.LFB", {{"topic", "text"}});
    // Make() only constructs the window, whereas Open() also loads it; the empty list below
    // depends on that difference.
    TOrganizer* organizer = Make("A.LFB");
    EXPECT_EQ(organizer->TopicList()->Count(), 0);
    EXPECT_EQ(organizer->RegistryName(), "A.LFB") << "it answers for the file it is opening";

    organizer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(organizer));
    // Waits at most 50 times 10 ms, about half a second, and stops as soon as the load is done.
    for (int i = 0; i < 50 && !organizer->IsLoaded(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(organizer->IsLoaded());
    EXPECT_EQ(ListNames(organizer), std::vector<std::string>{"topic"});
}

TEST_F(OrganizerTest, UntitledNotebookIsNeverRegistered) {
    TOrganizer* organizer = Open("Untitled");
    EXPECT_TRUE(organizer->IsUntitled());
    EXPECT_EQ(organizer->RegistryName(), "");
    // Adding a topic changes the notebook but gives it no file, so the registry name must stay
    // empty afterwards as well.
    ui.inputs.push_back("first");
    Run(organizer, CommandId::NewTopic);
    EXPECT_EQ(organizer->RegistryName(), "");
    // Only the exact spelling makes a notebook untitled.
    EXPECT_FALSE(Make("untitled")->IsUntitled());
}

// One way for a notebook file to be unreadable. Empty bytes without a good topic mean that no file
// is written at all.
struct BadFile {
    const char* label;
    bool appendToGood; // a readable topic first, so that work files exist when it fails
    std::string bytes;
};
// Googletest finds this overload through the argument's namespace and uses it to print the
// parameter. Without it a failure would show the struct as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.label;
}

class FailedLoad : public OrganizerTest, public ::testing::WithParamInterface<BadFile> {};

// The same cleanup is expected wherever loading stops: at a file that is absent, at its first
// bytes, or after a topic has already been read.
TEST_P(FailedLoad, ClosesTheWindowAndLeavesNoWorkFiles) {
    const BadFile& bad = GetParam();
    if (bad.appendToGood)
        WriteNotebook("BAD.LFB", {{"kept", "text"}});
    if (!bad.bytes.empty()) {
        // Appending keeps the valid notebook and puts the bad record after it, so loading fails
        // part of the way through; truncating makes the bad bytes the whole file.
        std::ofstream out("BAD.LFB",
                          std::ios::binary | (bad.appendToGood ? std::ios::app : std::ios::trunc));
        out << bad.bytes;
    }
    TOrganizer* organizer = Make("BAD.LFB");
    // The window deletes itself when loading fails, so it is watched through a QPointer and its
    // work directory is copied beforehand.
    const QPointer<TOrganizer> alive(organizer);
    const std::string workDir = organizer->WorkDir();
    // Called directly in place of showing the window, so the test does not depend on when a paint
    // arrives.
    organizer->LoadOnFirstPaint();
    Settle();

    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(fs::exists(workDir));
    EXPECT_TRUE(WorkDirsLeft().empty());
    // ASSERT guards the front() below, which must not be called on an empty list.
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.front().style, box::Error);
    EXPECT_FALSE(ui.busyCursor);
}

// The lengths are passed explicitly because a string built from a plain literal ends at the first
// zero byte: the last one would shrink from 7 bytes to 1.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedLoad,
    ::testing::Values(BadFile{"Missing", false, ""},
                      BadFile{"UnknownVersion", false, std::string("\x01\x02", 2)},
                      BadFile{"TruncatedRecord", true, std::string("\x09\x00trunc", 7)}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Close check ----------------------------------------------------------------------------

struct CloseCase {
    // One answer to the close question and what has to follow from it, for a named or an untitled
    // notebook.
    const char* label;
    bool untitled;
    std::vector<Answer> answers;
    // An empty optional stands for a Save As dialog that is cancelled, as opposed to no dialog
    // being expected.
    std::vector<std::optional<std::string>> files; // Save As choices
    bool closes;
    // Empty means the close must not have written anything, not that the file holds no topics.
    std::vector<std::string> savedIn; // topics then in the notebook file
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.label;
}

class CloseCheck : public OrganizerTest, public ::testing::WithParamInterface<CloseCase> {};

// Every case starts with a changed notebook and one open editor, then runs the close command. The
// answers are queued beforehand, because the question is asked and answered inside that one call.
TEST_P(CloseCheck, AsksAndSavesAsAnswered) {
    const CloseCase& c = GetParam();
    std::string name = "Untitled";
    if (!c.untitled)
        name = WriteNotebook("A.LFB", {{"old", "text"}});
    TOrganizer* organizer = Open(name);
    ui.inputs.push_back("new");
    Run(organizer, CommandId::NewTopic); // changes the notebook and opens an editor on it
    ASSERT_EQ(editors.size(), 1u);
    // Drops whatever was shown so far, so that the front box below is the close question.
    ui.boxes.clear();
    ui.answers.assign(c.answers.begin(), c.answers.end());
    ui.files.assign(c.files.begin(), c.files.end());

    const QPointer<TOrganizer> alive(organizer);
    const std::string workDir = organizer->WorkDir();
    // The command counts as taken even when the answer keeps the window open; whether it closed is
    // seen from the QPointer.
    EXPECT_EQ(Run(organizer, CommandId::CloseChild), true);
    Settle();

    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.front().text, c.untitled ? "Leafbook 'Untitled' has not been saved.  Save?"
                                                : "Leafbook 'A.LFB' has changed.  Save?");
    EXPECT_EQ(ui.boxes.front().title, "LeafBooks");
    EXPECT_EQ(ui.boxes.front().style, box::YesNoCancel);
    EXPECT_EQ(alive.isNull(), c.closes);
    // The work directory lives exactly as long as the window: a cancelled close must leave it for
    // the topics still open for work.
    EXPECT_EQ(fs::exists(workDir), !c.closes);
    // The editors were closed before the question, whatever its answer.
    EXPECT_TRUE(editors.front().isNull());
    // An untitled notebook has a file only if Save As ran, and NEW.LFB is the one name these cases
    // choose.
    const std::string file = c.untitled ? "NEW.LFB" : "A.LFB";
    // Nothing saved shows in two ways: an untitled notebook has no file, and a named one still
    // holds just "old" without the added "new".
    if (c.savedIn.empty())
        EXPECT_TRUE(!fs::exists(file) || NamesInFile(file) == std::vector<std::string>{"old"});
    else
        EXPECT_EQ(NamesInFile(file), c.savedIn);
}

// NamedYesSaves traced: the file starts with "old", the test adds "new", and Yes writes both, read
// back in sorted order as new, old. With No or Cancel the file keeps "old" alone.
// UntitledSaveAsCancelledKeepsOpen shows that Yes is not enough: the dialog behind it must give a
// name as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseCheck,
    ::testing::Values(
        CloseCase{"NamedYesSaves", false, {Answer::Yes}, {}, true, {"new", "old"}},
        CloseCase{"NamedNoDiscards", false, {Answer::No}, {}, true, {}},
        CloseCase{"NamedCancelKeepsOpen", false, {Answer::Cancel}, {}, false, {}},
        CloseCase{"UntitledYesRunsSaveAs", true, {Answer::Yes}, {"NEW.LFB"}, true, {"new"}},
        CloseCase{
            "UntitledSaveAsCancelledKeepsOpen", true, {Answer::Yes}, {std::nullopt}, false, {}},
        CloseCase{"UntitledNoDiscards", true, {Answer::No}, {}, true, {}},
        CloseCase{"UntitledCancelKeepsOpen", true, {Answer::Cancel}, {}, false, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The file system names files in UTF-8; the question is Windows-1252 text like every box.
TEST_F(OrganizerTest, CloseQuestionNamesTheFileWithEveryCharacter) {
    for (const test::TextSample& s : test::kTextSamples) {
        // Adds the sample's label to any failure in the loop, which would otherwise not tell which
        // name went wrong.
        SCOPED_TRACE(s.label);
        const std::string name = std::string(s.utf8) + ".LFB";
        TOrganizer* organizer = Open(WriteNotebook(name, {{"old", "text"}}));
        ui.inputs.push_back("new");
        Run(organizer, CommandId::NewTopic);
        ui.boxes.clear();
        ui.answers.assign({Answer::Cancel});

        // CanClose() asks the question without closing the window, so the same Organizer can be
        // asked again below.
        EXPECT_FALSE(organizer->CanClose());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Leafbook '" + name + "' has changed.  Save?");
        // After Cancel the notebook is still changed, so close() asks once more; No lets it go
        // before the next sample opens its own.
        ui.answers.assign({Answer::No});
        organizer->close();
    }
}

TEST_F(OrganizerTest, UnchangedNotebookClosesWithoutAQuestion) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"t", "x"}}));
    const QPointer<TOrganizer> alive(organizer);
    // Nothing was changed and no editor is open, so permission comes without a box.
    EXPECT_TRUE(organizer->CanClose());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(OrganizerTest, AnEditorThatRefusesKeepsTheNotebookOpenWithoutAQuestion) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}, {"b", "y"}}));
    FakeEditor* first = OpenEditorOn(organizer, "a");
    FakeEditor* second = OpenEditorOn(organizer, "b");
    second->allowClose = false;
    // With a change pending a question would be due, so the absence of a box shows that the
    // refusing editor stopped the check earlier.
    organizer->MarkChanged();

    EXPECT_FALSE(organizer->CanClose());
    Settle();
    EXPECT_TRUE(ui.boxes.empty());
    // Editor "a" is closed before "b" refuses and is not brought back; only "b" remains.
    EXPECT_EQ(editors[0].isNull(), true) << "editors close in name order until one refuses";
    EXPECT_FALSE(editors[1].isNull());
    (void)first;
}

// --- Save and Save As ----------------------------------------------------------------------

TEST_F(OrganizerTest, SaveWritesTheFileAndClearsChanged) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"old", "x"}}));
    ui.inputs.push_back("added");
    Run(organizer, CommandId::NewTopic);
    ASSERT_TRUE(organizer->IsChanged());
    Run(organizer, CommandId::SaveLeafbook);
    EXPECT_FALSE(organizer->IsChanged());
    EXPECT_EQ(NamesInFile("A.LFB"), (std::vector<std::string>{"added", "old"}));
    // A notebook with a name is saved in place, without a Save As dialog.
    EXPECT_TRUE(ui.fileRequests.empty());
    Settle();
    EXPECT_TRUE(editors.front().isNull()) << "saving closes the notebook's editors first";
}

// The topics with work files are known as they come and go: the recovery record names exactly
// those through edits, renames, deletions and a save, and closing the notebook leaves none of
// their files behind.
TEST_F(OrganizerTest, TheRecordNamesExactlyTheTopicsWithWorkFilesThroughEveryChange) {
    TOrganizer* organizer = Open(WriteNotebook(
        "A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}}));
    const std::string workDir = organizer->Book().workDir;
    // Writes the recovery record from the current notebook and reads it back, so each check sees
    // what a recovery would find on disk. If reading fails, the expectation reports it and an
    // empty list is returned.
    auto recorded = [&] {
        EXPECT_TRUE(WriteWorkAreaRecord(organizer->Book(), "A.LFB"));
        std::vector<std::string> names;
        const std::optional<WorkAreaRecord> record = ReadWorkAreaRecord(workDir);
        EXPECT_TRUE(record);
        if (record)
            for (const RecordedTopic& topic : record->topics)
                names.push_back(topic.name);
        return names;
    };
    // Looks the row up afresh for each call, because renaming and deleting move topics within the
    // sorted list. The ASSERT leaves only this lambda; the test itself goes on.
    auto select = [&](const std::string& name) {
        const std::vector<std::string> listed = ListNames(organizer);
        const auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(at, listed.end()) << name;
        SelectOnly(organizer, {static_cast<int>(at - listed.begin())});
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(recorded(), Names{});

    OpenEditorOn(organizer, "b");
    WorkPath(organizer, "e"); // searched, printed, dropped: a work file without an editor
    // Of six topics only two have work files: "b" through its editor and "e" through WorkPath().
    // Merely being in the notebook does not put a topic in the record.
    EXPECT_EQ(recorded(), (Names{"b", "e"}));
    select("c"); // still only in the notebook file: renamed, it gets a work file
    ui.inputs.push_back("x");
    Run(organizer, CommandId::RenameTopic);
    select("e");
    ui.inputs.push_back("y");
    Run(organizer, CommandId::RenameTopic);
    // "c" has become "x" and gained a work file, while "e" has become "y" and kept its own;
    // neither old name may linger in the record.
    EXPECT_EQ(recorded(), (Names{"b", "x", "y"}));
    ui.answers.push_back(Answer::Yes);
    select("a"); // never needed a work file
    Run(organizer, CommandId::DeleteTopic);
    // Gives "f" a work file first, so that deleting it has a file to remove, unlike the deletion
    // of "a" before.
    const std::string printed = WorkPath(organizer, "f");
    ui.answers.push_back(Answer::Yes);
    select("f");
    Run(organizer, CommandId::DeleteTopic);
    EXPECT_FALSE(std::filesystem::exists(printed));
    // The same three names as before: "a" never entered the record, and "f" entered and left it
    // between two readings.
    EXPECT_EQ(recorded(), (Names{"b", "x", "y"}));
    Run(organizer, CommandId::SaveLeafbook);
    EXPECT_FALSE(organizer->IsChanged());
    // From a to f, "a" and "f" were deleted, "c" is now "x" and "e" is now "y", which leaves b, d,
    // x, y. "d" is saved too, although its text never left the notebook file.
    EXPECT_EQ(NamesInFile("A.LFB"), (Names{"b", "d", "x", "y"}));
    // Saving neither gives "d" a work file nor takes away those of the others, even though it
    // closes the editor on "b".
    EXPECT_EQ(recorded(), (Names{"b", "x", "y"}));
    // One file each for "b", "x" and "y"; a fourth would be a leftover of a rename or a deletion.
    EXPECT_EQ(FilesIn(workDir), 3u);
    EXPECT_EQ(ui.boxes.size(), 2u) << "the two questions before deleting";

    delete organizer;
    Settle();
    EXPECT_TRUE(WorkDirsLeft().empty());
}

TEST_F(OrganizerTest, SaveOfAnUntitledNotebookRunsSaveAs) {
    TOrganizer* organizer = Open("Untitled");
    ui.inputs.push_back("t");
    Run(organizer, CommandId::NewTopic);
    ui.files.push_back("B.LFB");
    Run(organizer, CommandId::SaveLeafbook);

    // Save on a notebook without a file name must lead to one dialog, the same as Save As.
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const FileRequest& request = ui.fileRequests.front();
    EXPECT_EQ(request.kind, FileRequest::Kind::Save);
    EXPECT_EQ(request.title, "Save a leafbook File");
    EXPECT_EQ(request.filterDescription, "Leafbook Files (*.LFB)");
    EXPECT_EQ(request.filterPattern, "*.LFB");
    // An untitled notebook offers no name to start from; one with a file offers its file name.
    EXPECT_EQ(request.initialName, "");
    EXPECT_EQ(request.flags, 0x8824u);
    // A successful Save As moves the name, the caption and the registry entry together; if one
    // lagged behind, the window would answer for the wrong file.
    EXPECT_FALSE(organizer->IsUntitled());
    EXPECT_EQ(organizer->NotebookName(), "B.LFB");
    EXPECT_EQ(organizer->windowTitle(), QStringLiteral("B.LFB"));
    EXPECT_EQ(organizer->RegistryName(), "B.LFB");
    EXPECT_EQ(NamesInFile("B.LFB"), std::vector<std::string>{"t"});
}

// File names are the file system's bytes (UTF-8 here), not the program's Windows-1252 text.
TEST_F(OrganizerTest, TheCaptionIsTheFileNameAsTheFileSystemSpellsIt) {
    TOrganizer* organizer = Open(WriteNotebook("R\xC3\xA9sum\xC3\xA9.LFB", {{"t", "x"}}));
    EXPECT_EQ(organizer->windowTitle(), QString::fromUtf8("R\xC3\xA9sum\xC3\xA9.LFB"));
    // The bytes CE B1 are the Greek letter alpha, which Windows-1252 does not have. A caption
    // converted through that character set would lose it, while the accented letters alone would
    // survive.
    ui.files.push_back("Zo\xC3\xAB \xCE\xB1.LFB");
    Run(organizer, CommandId::SaveLeafbookAs);
    EXPECT_EQ(organizer->NotebookName(), "Zo\xC3\xAB \xCE\xB1.LFB");
    EXPECT_EQ(organizer->windowTitle(), QString::fromUtf8("Zo\xC3\xAB \xCE\xB1.LFB"));
}

TEST_F(OrganizerTest, SaveAsHookKeepsTheDialogOpenOnANameThatIsNoNotebook) {
    TOrganizer* organizer = Open("Untitled");
    // Both names are for one run of the command: the first is turned down and the dialog takes the
    // second, so only NOTES.LFB may exist afterwards.
    ui.files = {"notes.txt", "NOTES.LFB"};
    Run(organizer, CommandId::SaveLeafbookAs);
    EXPECT_EQ(organizer->NotebookName(), "NOTES.LFB");
    EXPECT_TRUE(fs::exists("NOTES.LFB"));
    EXPECT_FALSE(fs::exists("notes.txt"));
}

// One choice in the Save As dialog, made from a notebook opened as sub/A.LFB, and the name the
// window must bear afterwards.
struct SaveAsCase {
    const char* label;
    std::string chosen;
    bool otherFileExists;
    std::vector<Answer> answers;
    bool asksOverwrite;
    std::string nameAfter;
};
void PrintTo(const SaveAsCase& c, std::ostream* os) {
    *os << c.label;
}

class SaveAs : public OrganizerTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAs, RenamesOnlyAfterASuccessfulSave) {
    const SaveAsCase& c = GetParam();
    fs::create_directory("sub");
    TOrganizer* organizer = Open(WriteNotebook("sub/A.LFB", {{"t", "x"}}));
    // Without a pending change the last check could not tell a save that cleared the mark from one
    // that never happened.
    organizer->MarkChanged();
    if (c.otherFileExists)
        WriteNotebook("B.LFB", {{"other", "y"}});
    ui.files.push_back(c.chosen);
    ui.answers.assign(c.answers.begin(), c.answers.end());
    Run(organizer, CommandId::SaveLeafbookAs);

    ASSERT_EQ(ui.fileRequests.size(), 1u);
    // Only the file name is offered, without the folder "sub".
    EXPECT_EQ(ui.fileRequests.front().initialName, "A.LFB");
    // The style is checked as well, since a box of another kind, such as an error message, is no
    // overwrite question.
    const bool asked = !ui.boxes.empty() && ui.boxes.front().style == box::YesNoCancel;
    EXPECT_EQ(asked, c.asksOverwrite);
    if (asked) {
        EXPECT_EQ(ui.boxes.front().title, "Save a leafbook File");
        EXPECT_EQ(ui.boxes.front().text,
                  "Leafbook file '" + c.chosen + "' exists !\n\nDo you want to overwrite it ?");
    }
    EXPECT_EQ(organizer->NotebookName(), c.nameAfter);
    EXPECT_EQ(organizer->windowTitle().toStdString(), c.nameAfter);
    EXPECT_EQ(organizer->RegistryName(), c.nameAfter);
    // Still changed only if another file was chosen and the name did not move, which is so for
    // OverwriteNo and FailedSaveKeepsName. Saving onto sub/A.LFB itself also keeps the name, but
    // clears the mark.
    EXPECT_EQ(organizer->IsChanged(), c.nameAfter == "sub/A.LFB" && c.chosen != "sub/A.LFB");
}

// FailedSaveKeepsName picks a folder that was never created, so the file cannot be written.
// OverwriteNo ends with the same name by another road: the save is never begun.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAs,
    ::testing::Values(
        SaveAsCase{"SameNameSavesWithoutAsking", "sub/A.LFB", false, {}, false, "sub/A.LFB"},
        SaveAsCase{"NewFile", "B.LFB", false, {}, false, "B.LFB"},
        SaveAsCase{"OverwriteYes", "B.LFB", true, {Answer::Yes}, true, "B.LFB"},
        SaveAsCase{"OverwriteNo", "B.LFB", true, {Answer::No}, true, "sub/A.LFB"},
        SaveAsCase{"FailedSaveKeepsName", "nowhere/B.LFB", false, {}, false, "sub/A.LFB"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Another program at the same notebook ----------------------------------------------------

std::string FileBytes(const std::string& path) {
    // Opened in binary mode so that the comparison covers the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One answer to the question raised when the notebook file is no longer the one this window read.
struct ChangedOnDiskCase {
    const char* label;
    Answer answer;
    std::vector<std::string> saveAs; // the Save As dialog's choice, when it comes
    std::vector<std::string> inFile; // A.LFB's topics afterwards
};
void PrintTo(const ChangedOnDiskCase& c, std::ostream* os) {
    *os << c.label;
}

class ChangedOnDisk : public OrganizerTest,
                      public ::testing::WithParamInterface<ChangedOnDiskCase> {};

TEST_P(ChangedOnDisk, SaveAsksBeforeWritingOverIt) {
    const ChangedOnDiskCase& c = GetParam();
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"mine", "x"}}));
    organizer->MarkChanged();
    // Another program saves its own version meanwhile (a new file at the name).
    WriteNotebook("A.LFB.new", {{"theirs", "y"}});
    // Renaming puts a different file at the name in one step instead of rewriting the old one, so
    // the Organizer has to notice a replaced file.
    fs::rename("A.LFB.new", "A.LFB");
    ui.answers = {c.answer};
    ui.files.assign(c.saveAs.begin(), c.saveAs.end());
    Run(organizer, CommandId::SaveLeafbook);

    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.front().style, box::YesNoCancel);
    EXPECT_EQ(ui.boxes.front().text,
              "Leafbook 'A.LFB' has been changed on disk by another program since it was "
              "read.\n\nYes: overwrite it with this window's topics\nNo: save under another "
              "name\nCancel: do not save");
    // The dialog may come only with the answer No, the one case that has a name queued; Yes and
    // Cancel expect none.
    EXPECT_EQ(ui.fileRequests.size(), c.saveAs.size());
    EXPECT_EQ(NamesInFile("A.LFB"), c.inFile);
    // Yes and No both end in a save, to one file or the other, and clear the mark. Cancel saves
    // nowhere, so the change is still pending.
    EXPECT_EQ(organizer->IsChanged(), c.answer == Answer::Cancel);
}

// With No, this window's "mine" goes to B.LFB while A.LFB keeps "theirs", so neither version is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChangedOnDisk,
    ::testing::Values(ChangedOnDiskCase{"YesOverwrites", Answer::Yes, {}, {"mine"}},
                      ChangedOnDiskCase{
                          "NoSavesUnderAnotherName", Answer::No, {"B.LFB"}, {"theirs"}},
                      ChangedOnDiskCase{"CancelKeepsBoth", Answer::Cancel, {}, {"theirs"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OrganizerTest, ANotebookSavedByThisWindowIsNotTakenForAChangedOne) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"t", "x"}}));
    // The second round is the one that matters: the first save itself alters the file, and unless
    // the window takes the result as its new known state, the next save would ask.
    for (int save = 0; save < 2; ++save) {
        organizer->MarkChanged();
        Run(organizer, CommandId::SaveLeafbook);
        EXPECT_FALSE(organizer->IsChanged()) << save;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(OrganizerTest, AReadOnlyNotebookIsRefusedAndSaveOffersAnotherName) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"t", "x"}}));
    const std::string before = FileBytes("A.LFB");
    fs::permissions("A.LFB", fs::perms(0444));
    organizer->MarkChanged();
    ui.files = {"B.LFB"};
    // Plain Save is run, yet it goes on to the Save As dialog once the message has been shown, and
    // the queued B.LFB is taken there.
    Run(organizer, CommandId::SaveLeafbook);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Can not open LeafBooks file 'A.LFB' for writing !"});
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    // The refused file must be left byte for byte as it was, not emptied by an attempt to write.
    EXPECT_EQ(FileBytes("A.LFB"), before);
    EXPECT_EQ(organizer->NotebookName(), "B.LFB");
    EXPECT_FALSE(organizer->IsChanged());
}

TEST_F(OrganizerTest, ANotebookLockedByAnotherProgramDoesNotOpen) {
    const std::string path = WriteNotebook("A.LFB", {{"t", "x"}});
    // Another process holds the lock (a child, so that this process's own lock is not it).
    int ready[2];
    // The pipe lets the child report that it holds the lock; without it the parent might open the
    // notebook first and the test would depend on timing.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Lives on the child's stack, and the child never gets past pause(), so the lock is held
        // until the parent kills the process.
        NotebookLock lock;
        const char ok = lock.acquire(path, "lfb") == NotebookLock::Result::Locked ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried for the lock. The next line then stops the test if that
    // attempt failed, since opening would prove nothing.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    // Held weakly because an Organizer that cannot load may close itself.
    const QPointer<TOrganizer> organizer = Open(path);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The message has to name the program as the child gave it to acquire(), "lfb", and the
    // child's own process number.
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"The notebook 'A.LFB' is in use by lfb (process " +
                                std::to_string(holder) + ").\nTry again when it is closed there."});
    // Either outcome is accepted, a closed window or an empty one, as long as no topic was loaded.
    EXPECT_TRUE(organizer.isNull() || organizer->Book().topics.Count() == 0)
        << "nothing of the notebook is loaded";
}

// --- Test Help -----------------------------------------------------------------------------

TEST_F(OrganizerTest, TestHelpOpensTheHelpFileBesideTheNotebook) {
    RecordingHelpViewer viewer;
    fs::create_directory("NOTES");
    TOrganizer* organizer = Open(WriteNotebook("NOTES/A.LFB", {{"t", "x"}}));

    Run(organizer, CommandId::TestHelp);
    // With no help file there, the viewer must not be called at all; the user gets an error naming
    // the path, made from NOTES/A.LFB by changing the extension to HLP.
    EXPECT_TRUE(viewer.requests.empty());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "Help File 'NOTES/A.HLP' not found !\nYou must create it first by "
                              "Menu Tools-Create Help."});
    EXPECT_EQ(ui.boxes.front().style, box::Error);

    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the command looks for it.
    std::ofstream("NOTES/A.HLP") << "help";
    Run(organizer, CommandId::TestHelp);
    // The whole list is compared, which also shows that the earlier failed attempt left no request
    // behind.
    EXPECT_EQ(viewer.requests, std::vector<std::string>{"open NOTES/A.HLP"});
}

TEST_F(OrganizerTest, LaterCommandsAreTakenAndDoNothing) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"t", "x"}}));
    for (CommandId id : {CommandId::CreateHelp})
        EXPECT_TRUE(Run(organizer, id));
    // A false result means that the Organizer does not take the command, in contrast to one it
    // takes without doing anything.
    EXPECT_FALSE(Run(organizer, CommandId::OpenLeafbook)) << "notebook commands are the frame's";
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.inputRequests.empty());
}

// --- Window --------------------------------------------------------------------------------

TEST_F(OrganizerTest, ControlsFollowTheClientSize) {
    TOrganizer* organizer = Open("Untitled");
    const DialogUnits u = DialogUnits::ForAverageCharacter(organizer->font());
    // Fixed units are passed here, so this size does not vary with the font, unlike the geometry
    // checks below.
    EXPECT_EQ(OrganizerInitialSize({8, 16}), QSize(486, 378));

    organizer->resize(500, 400);
    organizer->show();
    // Lets the resize and the layout take effect before any geometry is read.
    QCoreApplication::processEvents();
    const auto* frameBox = organizer->findChild<QFrame*>(QStringLiteral("frameBox"));
    const auto* label = organizer->findChild<QLabel*>(QStringLiteral("listLabel"));
    ASSERT_TRUE(frameBox && label);
    // Each product is formed before the division, and the division drops fractions, so the layout
    // must round the same way to match. With bx 8 and by 16, for example, the box starts at (26,
    // 28) and is 500 - 50 = 450 wide and 400 - 54 = 346 high.
    EXPECT_EQ(frameBox->geometry(),
              QRect(13 * u.bx / 4, 14 * u.by / 8, 500 - 25 * u.bx / 4, 400 - 27 * u.by / 8));
    EXPECT_EQ(label->geometry(), QRect(21 * u.bx / 4, 17 * u.by / 8, 500 - 12 * u.bx, u.by));
    EXPECT_EQ(label->text(), QStringLiteral("List Of Topics"));
    const QRect list = organizer->TopicList()->geometry();
    EXPECT_EQ(list.topLeft(), QPoint(17 * u.bx / 4, 29 * u.by / 8));
    EXPECT_EQ(list.width(), 500 - 33 * u.bx / 4);
    // The height is checked as a range. With by 16 the upper limit is 400 - 90 = 310, and the list
    // may fall short of it by less than one row plus the font height.
    EXPECT_LE(list.height(), 400 - 45 * u.by / 8);
    EXPECT_GT(list.height(), 400 - 45 * u.by / 8 - organizer->TopicList()->sizeHintForRow(0) -
                                 organizer->fontMetrics().height());
}

TEST_F(OrganizerTest, WindowNamesItselfAndPassesTheFocusToTheList) {
    TOrganizer* organizer = Open("Untitled");
    EXPECT_EQ(organizer->property("windowClass").toString(), QStringLiteral("LeafShelf"));
    EXPECT_EQ(organizer->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(organizer->TopicList()->property("controlId").toInt(), 101);
    organizer->show();
    organizer->activateWindow();
    // Qt reports a focus widget only for the active window, so the focus check would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(organizer));
    // The focus is given to the window itself, and the list must be the one that ends up with it.
    organizer->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), organizer->TopicList());
}

} // namespace
} // namespace lfb::test
