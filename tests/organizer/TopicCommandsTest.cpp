// The commands on topics: New, Open, Delete, Rename, Find and Find Next, and the editor side
// (OpenTopicByName, IsTopicOpen, CloseTopicEditors).
#include "FileSizeLimit.h"
#include "OrganizerFixture.h"

#include "platform/qt/FindDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The result is empty both for a file that cannot be opened and for one without content, so a
// comparison with non-empty text also proves that the file exists. Binary mode keeps line ends as
// they are on disk.
std::string ReadBytes(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[256];
        // The last block is usually shorter than the buffer, so the count from fread is what gets
        // appended. The loop ends when a read returns 0.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// --- New Topic -----------------------------------------------------------------------------

TEST_F(OrganizerTest, NewTopicMakesAWorkFileSelectsTheTopicAndOpensIt) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"b", "x"}, {"d", "y"}}));
    // One default is on and the other off, so swapped flags would show up below, both in the
    // stored TopicFlags and in the editor request.
    organizer->SetDefaultWordWrap(true);
    organizer->SetDefaultAutoIndent(false);
    // The two trailing blanks must be gone from the name. The topic is listed, selected and looked
    // up as "c", and it sorts between "b" and "d".
    ui.inputs.push_back("c  ");
    Run(organizer, CommandId::NewTopic);

    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].title, "Add A Topic");
    EXPECT_EQ(ui.inputRequests[0].prompt, "Enter Topic Name");
    EXPECT_EQ(ui.inputRequests[0].initial, "");
    EXPECT_EQ(ui.inputRequests[0].limit, 254);
    EXPECT_EQ(ListNames(organizer), (Names{"b", "c", "d"}));
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), Names{"c"});
    EXPECT_TRUE(organizer->IsChanged());
    // WorkPath finds the file through the topic's name, so it can be asked only once the command
    // has added the topic. The editor request must carry this same path.
    const std::string path = WorkPath(organizer, "c");
    // The work file of a new topic starts with a single blank, not with zero bytes.
    EXPECT_EQ(ReadBytes(path), " ");
    const TopicFlags flags = organizer->Book().topics.GetTopicFlags("c").value();
    EXPECT_EQ(flags.wordWrap, 1);
    EXPECT_EQ(flags.autoIndent, 0);
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].organizer, organizer);
    EXPECT_EQ(editorRequests[0].topicName, "c");
    EXPECT_EQ(editorRequests[0].workPath, path);
    EXPECT_TRUE(editorRequests[0].wordWrap);
    EXPECT_FALSE(editorRequests[0].autoIndent);
    EXPECT_TRUE(organizer->IsTopicOpen("c"));
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(OrganizerTest, NewTopicWithoutANameDoesNothing) {
    TOrganizer* organizer = Open("Untitled");
    // An input without a value stands for a cancelled prompt. A name made of blanks alone counts
    // as no name, because trimming leaves nothing of it. One organizer serves all rounds, so the
    // checks after the loop cover them together.
    for (const std::optional<std::string>& input :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"    "}}) {
        ui.inputs.push_back(input);
        Run(organizer, CommandId::NewTopic);
    }
    EXPECT_EQ(organizer->TopicList()->Count(), 0);
    EXPECT_EQ(organizer->Book().topics.Count(), 0u);
    EXPECT_FALSE(organizer->IsChanged());
    EXPECT_TRUE(ui.boxes.empty());
    // No work file may be left behind, which means that the name has to be checked before a file
    // is made or the file has to be removed again.
    EXPECT_EQ(FilesIn(organizer->WorkDir()), 0u);
}

TEST_F(OrganizerTest, NewTopicWithAnExistingNameInOtherCaseIsRefused) {
    // At 45 characters the name is longer than the 40 that the message quotes, so the second box
    // must show 40 of them followed by "...". The book itself keeps the name in full.
    const std::string longName(45, 'x');
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"Alpha", "x"}, {longName, "y"}}));
    // Each run of the command takes the next input, so the short name meets "Alpha" first and the
    // long one meets longName second. Both differ from the stored names in case alone.
    ui.inputs = {"ALPHA", std::string(45, 'X')};
    Run(organizer, CommandId::NewTopic);
    Run(organizer, CommandId::NewTopic);

    // The message quotes the name as it was typed, not as the notebook spells it.
    EXPECT_EQ(ui.texts(), (Names{"Topic 'ALPHA' already exists !",
                                 "Topic '" + std::string(40, 'X') + "...' already exists !"}));
    EXPECT_EQ(ui.boxes[0].style, box::Information);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
    EXPECT_EQ(ListNames(organizer), (Names{"Alpha", longName}));
    EXPECT_FALSE(organizer->IsChanged());
    // A refused name does not open the topic that already has it.
    EXPECT_TRUE(editorRequests.empty());
}

TEST_F(OrganizerTest, NewTopicWhoseWorkFileCannotBeMadeLeavesNoTrace) {
    TOrganizer* organizer = Open("Untitled");
    // With the work directory gone there is no place to make the file, so the command fails before
    // it has any content to write.
    fs::remove_all(organizer->WorkDir());
    ui.inputs.push_back("lost");
    Run(organizer, CommandId::NewTopic);

    EXPECT_EQ(ui.texts(), Names{"Can not create temporary files !"});
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    // The book and the list are checked apart, because a topic left in just one of them would put
    // the two out of step.
    EXPECT_FALSE(organizer->Book().topics.Contains("lost"));
    EXPECT_EQ(organizer->TopicList()->Count(), 0);
    EXPECT_TRUE(editorRequests.empty());
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(OrganizerTest, NewTopicWhoseWorkFileCannotBeWrittenLeavesNoTrace) {
    TOrganizer* organizer = Open("Untitled");
    // The first work file of a fresh notebook gets this name. The test spells the path out because
    // a topic that was refused cannot be looked up with WorkPath afterwards.
    const std::string path = organizer->WorkDir() + "/N0000000";
    ui.inputs.push_back("full");
    {
        // The limit is confined to this block, so it covers the command and is over before the
        // checks run. Here the file can be made but not filled, unlike the case of the missing
        // directory.
        const FileSizeLimit full(0); // no work file can take a byte
        Run(organizer, CommandId::NewTopic);
    }

    EXPECT_EQ(ui.texts(), Names{"Error occurred when writing to Temporary file : " + path});
    EXPECT_FALSE(organizer->Book().topics.Contains("full"));
    EXPECT_EQ(organizer->TopicList()->Count(), 0);
    // symlink_status does not follow links, so even a dangling link left at the path would count
    // as an entry that still exists.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "the unusable work file is removed";
    EXPECT_FALSE(ui.busyCursor);
}

// --- Open Topic and the editor side --------------------------------------------------------

TEST_F(OrganizerTest, OpenTopicOpensOneEditorPerTopic) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}, {"b", "y"}}));
    // The flags go straight into the book. The editor request for "b" must later carry them as
    // true and false.
    organizer->Book().topics.SetTopicFlags("b", {.wordWrap = 1, .autoIndent = 0});
    // With nothing selected the command stays silent. The check of ui.texts() further down would
    // also catch a box shown by this first run.
    SelectOnly(organizer, {});
    Run(organizer, CommandId::OpenTopic);
    EXPECT_TRUE(editorRequests.empty());

    SelectOnly(organizer, {0, 1});
    Run(organizer, CommandId::OpenTopic);
    EXPECT_EQ(ui.texts(), Names{"You can only open one topic at a time."});
    EXPECT_TRUE(editorRequests.empty());

    SelectOnly(organizer, {1});
    // Run twice on purpose: the second run finds the editor of "b" and must not add a request, so
    // the count stays at 1.
    Run(organizer, CommandId::OpenTopic);
    Run(organizer, CommandId::OpenTopic); // already open: brought forward, not opened again
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].topicName, "b");
    EXPECT_TRUE(editorRequests[0].wordWrap);
    EXPECT_FALSE(editorRequests[0].autoIndent);
    EXPECT_TRUE(organizer->IsTopicOpen("b"));
    EXPECT_FALSE(organizer->IsTopicOpen("a"));

    // The open state follows the life of the editor. Once the editor is destroyed the topic counts
    // as closed, without any call to the organizer.
    delete editors[0].data();
    EXPECT_FALSE(organizer->IsTopicOpen("b"));
}

TEST_F(OrganizerTest, EnterAndDoubleClickOpenTheSelectedTopic) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}, {"b", "y"}}));
    // No line was selected by the test. A notebook that has just been opened has its first topic
    // selected, so Enter opens "a".
    QTest::keyClick(organizer->TopicList(), Qt::Key_Return);
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].topicName, "a");

    organizer->resize(400, 300);
    organizer->show();
    // Line rectangles and mouse positions mean something only when the window has its final size
    // and is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(organizer));
    TTopicListBox* list = organizer->TopicList();
    const QPoint second = list->LineRect(1).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    // The click and the double click together may add just one request, which brings the total
    // from 1 to 2.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(editorRequests.size(), 2u);
    EXPECT_EQ(editorRequests[1].topicName, "b");
}

TEST_F(OrganizerTest, OpenTopicByNameIgnoresUnknownTopicsAndAMissingEditorFactory) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}}));
    // A name that the notebook does not hold is ignored without a message, as the check for empty
    // boxes at the end confirms.
    organizer->OpenTopicByName("nope");
    EXPECT_TRUE(editorRequests.empty());
    // The factory is emptied before the second Open, so that organizer has no means of making an
    // editor. Opening a topic there must be a quiet no-op that leaves it closed and takes the busy
    // cursor away.
    editorFactory = {};
    TOrganizer* bare = Open(WriteNotebook("B.LFB", {{"a", "x"}}));
    bare->OpenTopicByName("a");
    EXPECT_FALSE(bare->IsTopicOpen("a"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(OrganizerTest, CloseTopicEditorsClosesOnlyThisNotebooksEditors) {
    TOrganizer* mine = Open(WriteNotebook("A.LFB", {{"a", "x"}, {"b", "y"}}));
    // Both notebooks hold a topic called "a". Editors therefore have to be matched by their
    // notebook as well as by name, or the editor of the other notebook would be closed too.
    TOrganizer* other = Open(WriteNotebook("B.LFB", {{"a", "z"}}));
    OpenEditorOn(mine, "a");
    OpenEditorOn(mine, "b");
    FakeEditor* foreign = OpenEditorOn(other, "a");

    EXPECT_TRUE(mine->CloseTopicEditors());
    EXPECT_FALSE(mine->IsTopicOpen("a")) << "closed at once, deleted later";
    // Closing and deleting are two steps. The null checks on the pointers have to wait until
    // Settle has let the pending deletions run.
    Settle();
    EXPECT_TRUE(editors[0].isNull());
    EXPECT_TRUE(editors[1].isNull());
    EXPECT_FALSE(editors[2].isNull());
    // The other notebook's editor must not even be asked whether it may close, since a real one
    // could put a question to the user at that point.
    EXPECT_EQ(foreign->asked, 0);
    EXPECT_TRUE(other->IsTopicOpen("a"));
}

TEST_F(OrganizerTest, SaveStopsWhenAnEditorRefusesToClose) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}}));
    // The refusal has to end the whole save. Going on without the editor's agreement would write
    // the notebook without the text still held there.
    OpenEditorOn(organizer, "a")->allowClose = false;
    // Marked as changed so that there is something to save, and so that a save which went through
    // would show as the mark being cleared.
    organizer->MarkChanged();
    Run(organizer, CommandId::SaveLeafbook);
    Run(organizer, CommandId::SaveLeafbookAs);
    EXPECT_TRUE(organizer->IsChanged());
    // Save As has to settle the editors before it asks for a file name, so no file dialog may have
    // come up.
    EXPECT_TRUE(ui.fileRequests.empty());
    // Save and Save As each ask the editor once, which makes 2.
    EXPECT_EQ(editors[0]->asked, 2);
}

TEST_F(OrganizerTest, FlagSettersChangeTheTopicButNotTheNotebookState) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}}));
    // The setters write to the topic's flags in the book and leave the changed mark alone. A
    // caller that wants the notebook saved because of them has to call MarkChanged itself, as done
    // further down.
    organizer->SetTopicWordWrap("a", true);
    organizer->SetTopicAutoIndent("a", false);
    const TopicFlags flags = organizer->Book().topics.GetTopicFlags("a").value();
    EXPECT_EQ(flags.wordWrap, 1);
    EXPECT_EQ(flags.autoIndent, 0);
    EXPECT_FALSE(organizer->IsChanged());
    organizer->MarkChanged();
    EXPECT_TRUE(organizer->IsChanged());
}

// --- Delete Topic --------------------------------------------------------------------------

TEST_F(OrganizerTest, DeleteOfSeveralStopsAtATopicBeingEditedKeepingEarlierDeletions) {
    TOrganizer* organizer =
        Open(WriteNotebook("A.LFB", {{"one", "1"}, {"two", "2"}, {"three", "3"}}));
    // List order: one, three, two. The middle one is being edited.
    OpenEditorOn(organizer, "three");
    // The path has to be read now, because the topic is no longer in the book after the deletion.
    const std::string lastPath = WorkPath(organizer, "two");
    SelectOnly(organizer, {0, 1, 2});
    ui.answers.push_back(Answer::Yes);
    // The selected lines are worked through from the bottom up: "two" in row 2 is deleted, "three"
    // in row 1 stops the command, and "one" in row 0 is never reached. In this order a removal
    // does not shift the rows still to be handled.
    Run(organizer, CommandId::DeleteTopic);

    EXPECT_EQ(ui.texts(), (Names{"Do you really want to delete selected topics ?",
                                 "Topic 'three' is being edited ! Close before deleting."}));
    EXPECT_EQ(ListNames(organizer), (Names{"one", "three"}));
    EXPECT_FALSE(organizer->Book().topics.Contains("two"));
    EXPECT_FALSE(fs::exists(lastPath));
    EXPECT_TRUE(organizer->IsChanged());
    // The early stop has to clean up like a full run: the list must repaint again and the busy
    // cursor must be gone.
    EXPECT_TRUE(organizer->TopicList()->viewport()->updatesEnabled());
    EXPECT_FALSE(ui.busyCursor);
}

TEST_F(OrganizerTest, DeleteStopsWhenAWorkFileCannotBeDeleted) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    const std::string stuck = WorkPath(organizer, "b");
    // The file goes first, because create_directories needs the path to be free. The directory
    // that takes its place is not empty, so a plain remove of it fails as well.
    fs::remove(stuck);
    fs::create_directories(stuck + "/inside"); // a path that cannot be unlinked
    SelectOnly(organizer, {0, 1, 2});
    ui.answers.push_back(Answer::Yes);
    Run(organizer, CommandId::DeleteTopic);

    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "Error occurred when deleting Temporary file : '" + stuck + "' !");
    EXPECT_EQ(ui.boxes[1].style, box::Error);
    // "c" was deleted first, "b" failed and stays listed, and "a" was not reached. A topic leaves
    // the list only when its work file could be dealt with.
    EXPECT_EQ(ListNames(organizer), (Names{"a", "b"}));
    fs::remove_all(stuck);
}

TEST_F(OrganizerTest, DeleteAsksByNameForOneTopicAndStopsUnlessYes) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}}));
    SelectOnly(organizer, {1});
    // No and Cancel have the same effect here: the topic stays and the notebook remains unchanged.
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        ui.answers.push_back(answer);
        Run(organizer, CommandId::DeleteTopic);
    }
    // A single topic is named in the question, while several share one general wording.
    EXPECT_EQ(ui.texts(), (Names{"Do you really want to delete topic 'b' ?",
                                 "Do you really want to delete topic 'b' ?"}));
    EXPECT_EQ(ListNames(organizer), (Names{"a", "b"}));
    EXPECT_FALSE(organizer->IsChanged());

    SelectOnly(organizer, {});
    Run(organizer, CommandId::DeleteTopic);
    // The count is still the 2 from the loop, so an empty selection brings up neither a question
    // nor a message.
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(OrganizerTest, DeleteOfATopicWhoseWorkFileIsGoneRemovesIt) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}}));
    // A work file that is already gone is no error, since the aim of deleting it is met. The one
    // box expected is the question itself.
    fs::remove(WorkPath(organizer, "a"));
    SelectOnly(organizer, {0});
    ui.answers.push_back(Answer::Yes);
    Run(organizer, CommandId::DeleteTopic);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ListNames(organizer), Names{"b"});
    EXPECT_FALSE(organizer->Book().topics.Contains("a"));
}

struct DeleteCase {
    // The label also becomes the end of the test's name, so it must be unique within the table and
    // hold just letters, digits or underscores.
    const char* label;
    std::vector<int> selected;
    Names left;
    Names selectedAfter;
};
// GoogleTest finds this function through the namespace of its argument and uses it in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.label;
}

class DeleteSelection : public OrganizerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSelection, SelectsTheItemNowAtTheFirstDeletedPosition) {
    const DeleteCase& c = GetParam();
    TOrganizer* organizer =
        Open(WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}));
    // Names and paths are collected before the command runs, because neither can be looked up by
    // row once the lines are gone.
    std::vector<std::string> paths;
    for (int row : c.selected)
        paths.push_back(WorkPath(organizer, organizer->TopicList()->NameAt(row)));
    SelectOnly(organizer, c.selected);
    ui.answers.push_back(Answer::Yes);
    Run(organizer, CommandId::DeleteTopic);

    EXPECT_EQ(ListNames(organizer), c.left);
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), c.selectedAfter);
    // The book has to shrink together with the list.
    EXPECT_EQ(organizer->Book().topics.Count(), c.left.size());
    for (const auto& path : paths)
        EXPECT_FALSE(fs::exists(path));
}

// The selection goes to the row of the first deleted line, or to the last line if that row no
// longer exists. Deleting rows 1 and 2 leaves a, d, e, and row 1 is now "d". Deleting rows 3 and 4
// leaves three lines, so row 3 is past the end and "c" in row 2 is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSelection,
    ::testing::Values(DeleteCase{"Middle", {1, 2}, {"a", "d", "e"}, {"d"}},
                      DeleteCase{"Gaps", {0, 2, 4}, {"b", "d"}, {"b"}},
                      DeleteCase{"TailSelectsTheLast", {3, 4}, {"a", "b", "c"}, {"c"}},
                      DeleteCase{"AllSelectsNothing", {0, 1, 2, 3, 4}, {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Rename Topic --------------------------------------------------------------------------

TEST_F(OrganizerTest, RenameKeepsTheWorkFileAndTheFlags) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "1"}, {"m", "2"}}));
    organizer->Book().topics.SetTopicFlags("a", {.wordWrap = 1, .autoIndent = 0});
    // Read before the rename, to show that the topic keeps its file and only the name leading to
    // it changes.
    const std::string path = WorkPath(organizer, "a");
    SelectOnly(organizer, {0});
    // The trailing blank is trimmed, so the topic becomes "z". It then moves behind "m", and the
    // selection has to follow it to the new row.
    ui.inputs.push_back("z ");
    Run(organizer, CommandId::RenameTopic);

    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].title, "Rename A Topic");
    EXPECT_EQ(ui.inputRequests[0].prompt, "Enter New Topic Name");
    EXPECT_EQ(ui.inputRequests[0].initial, "a");
    EXPECT_EQ(ListNames(organizer), (Names{"m", "z"}));
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), Names{"z"});
    EXPECT_FALSE(organizer->Book().topics.Contains("a"));
    EXPECT_EQ(WorkPath(organizer, "z"), path);
    const TopicFlags flags = organizer->Book().topics.GetTopicFlags("z").value();
    EXPECT_EQ(flags.wordWrap, 1);
    EXPECT_EQ(flags.autoIndent, 0);
    EXPECT_TRUE(organizer->IsChanged());
    EXPECT_FALSE(ui.busyCursor);
}

struct RenameCase {
    const char* label;
    std::vector<int> selected;
    bool editing;
    // Left empty where the command is refused before it needs a name. A missing value inside the
    // list cancels the prompt.
    std::vector<std::optional<std::string>> inputs;
    // The boxes expected, in order. An empty list means that the command ends without a word.
    Names texts;
};
void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.label;
}

class RenameRefused : public OrganizerTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameRefused, LeavesTheNotebookAsItWas) {
    const RenameCase& c = GetParam();
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"alpha", "1"}, {"beta", "2"}}));
    // The editor has to be open before the command runs. That case also supplies the usable name
    // "x", so the editor is the one reason left for the refusal.
    if (c.editing)
        OpenEditorOn(organizer, "alpha");
    SelectOnly(organizer, c.selected);
    ui.inputs.assign(c.inputs.begin(), c.inputs.end());
    Run(organizer, CommandId::RenameTopic);

    EXPECT_EQ(ui.texts(), c.texts);
    EXPECT_EQ(ListNames(organizer), (Names{"alpha", "beta"}));
    EXPECT_EQ(organizer->Book().topics.Count(), 2u);
    EXPECT_FALSE(organizer->IsChanged());
}

// Names are compared without regard to case, and the topic's own name is not exempt: "ALPHA" for
// "alpha" is refused as a duplicate. The message quotes what was typed, so it says "Beta" although
// the notebook holds "beta".
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameRefused,
    ::testing::Values(
        RenameCase{"NothingSelected", {}, false, {}, {}},
        RenameCase{"Several", {0, 1}, false, {}, {"You can only rename one topic at a time."}},
        RenameCase{"BeingEdited",
                   {0},
                   true,
                   {"x"},
                   {"Topic 'alpha' is being edited ! Close before renaming."}},
        RenameCase{"Cancelled", {0}, false, {std::nullopt}, {}},
        RenameCase{"Blank", {0}, false, {"   "}, {}},
        RenameCase{"SameName", {0}, false, {"alpha"}, {"Topic 'alpha' already exists !"}},
        RenameCase{"OnlyCaseDiffers", {0}, false, {"ALPHA"}, {"Topic 'ALPHA' already exists !"}},
        RenameCase{"OtherTopic", {0}, false, {"Beta"}, {"Topic 'Beta' already exists !"}},
        // Pasted text can bring a line end into the input line.
        RenameCase{
            "LineFeed", {0}, false, {"two\nlines"}, {"A topic name cannot hold a line end."}},
        RenameCase{
            "CarriageReturn", {0}, false, {"a\rb"}, {"A topic name cannot hold a line end."}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Find ----------------------------------------------------------------------------------

// Answers the next Find dialog with `text` and `caseSensitive` (or cancels it).
void AnswerFind(ScriptedUi& ui, std::string text, bool caseSensitive, bool ok = true) {
    // The function runs later, inside the command, when AnswerFind has already returned. That is
    // why it captures by value; references to the parameters would dangle by then.
    ui.dialogs.push_back([=](QDialog* dialog) {
        auto* find = dynamic_cast<FindDialog*>(dialog);
        // An ASSERT cannot be used in a function that returns a value, so the null case is
        // reported here and left by hand below. The 0 returned there equals QDialog::Rejected.
        EXPECT_NE(find, nullptr);
        if (!find)
            return 0;
        // The fields are filled even when the dialog is going to be cancelled, so such a test
        // shows that the entries are thrown away.
        find->TextField()->setText(QString::fromStdString(text));
        find->CaseBox()->setChecked(caseSensitive);
        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

struct FindCase {
    const char* label;
    // The search begins on the line after the first of these rows. An empty list is treated as if
    // row 0 were selected.
    std::vector<int> selected;
    std::string pattern;
    bool caseSensitive;
    Names selectedAfter;
    bool notFound;
};
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.label;
}

class Search : public OrganizerTest, public ::testing::WithParamInterface<FindCase> {};

// The list is sorted without regard to case, so the rows are alpha 0, Beta 1, "gamma BETA delta" 2
// and omega 3.
TEST_P(Search, SearchesForwardFromTheSelectionWithoutWrapping) {
    const FindCase& c = GetParam();
    TOrganizer* organizer = Open(WriteNotebook(
        "A.LFB", {{"alpha", ""}, {"Beta", ""}, {"gamma BETA delta", ""}, {"omega", ""}}));
    SelectOnly(organizer, c.selected);
    AnswerFind(ui, c.pattern, c.caseSensitive);
    Run(organizer, CommandId::EditFind);

    EXPECT_EQ(organizer->TopicList()->SelectedNames(), c.selectedAfter);
    // A miss reports the pattern as typed, and a hit shows no box.
    if (c.notFound)
        EXPECT_EQ(ui.texts(), Names{"Can not find '" + c.pattern + "' !"});
    else
        EXPECT_TRUE(ui.boxes.empty());
}

// With rows 2 and 3 selected the search starts at row 3 and finds "ega" in omega; starting after
// the last selected row would miss it. With nothing selected it starts at row 1, so "alp" passes
// over alpha in row 0, and the miss leaves alpha selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    ::testing::Values(
        FindCase{"IgnoresCase", {0}, "beta", false, {"Beta"}, false},
        FindCase{"FindsInTheMiddle", {1}, "beta", false, {"gamma BETA delta"}, false},
        FindCase{"CaseSensitiveMiss", {0}, "beta", true, {"alpha"}, true},
        FindCase{"CaseSensitiveHit", {0}, "BETA", true, {"gamma BETA delta"}, false},
        FindCase{"NothingSelectedStartsAfterTheFirst", {}, "alp", false, {"alpha"}, true},
        FindCase{"SeveralSelectedStartsAfterTheFirst", {2, 3}, "ega", false, {"omega"}, false},
        FindCase{"NoWrapAround", {3}, "alpha", false, {"omega"}, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OrganizerTest, FindNextReusesTheLastFindAndAsksOnlyWithoutOne) {
    TOrganizer* organizer =
        Open(WriteNotebook("A.LFB", {{"a1", ""}, {"b", ""}, {"a2", ""}, {"a3", ""}}));
    // The rest of the test steps through the rows in this order, so it stops here if the order
    // differs.
    ASSERT_EQ(ListNames(organizer), (Names{"a1", "a2", "a3", "b"}));
    // The first topic is selected after opening, so a search for "A" without case starts at row 1.
    // It gives a2, then a3, and the third run has only "b" left and misses.
    AnswerFind(ui, "A", false);
    Run(organizer, CommandId::EditFindNext); // no earlier Find: the dialog comes up
    EXPECT_EQ(ui.dialogsRun, 1);
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), Names{"a2"});
    Run(organizer, CommandId::EditFindNext);
    EXPECT_EQ(ui.dialogsRun, 1);
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), Names{"a3"});
    Run(organizer, CommandId::EditFindNext);
    EXPECT_EQ(ui.texts(), Names{"Can not find 'A' !"});
    // A miss keeps the pattern and the case setting, so Find Next can be used again from another
    // line.
    EXPECT_EQ(organizer->FindText(), "A");
    EXPECT_FALSE(organizer->FindCaseSensitive());
}

TEST_F(OrganizerTest, FindCancelledOrEmptyDoesNotSearch) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", ""}, {"b", ""}}));
    // The dialog is filled with "b" and then cancelled. The text must not be kept, and "b" must
    // not become selected, as it would if the search ran.
    AnswerFind(ui, "b", false, /*ok=*/false);
    Run(organizer, CommandId::EditFind);
    EXPECT_EQ(organizer->FindText(), "");
    AnswerFind(ui, "", false);
    Run(organizer, CommandId::EditFind);
    EXPECT_EQ(organizer->TopicList()->SelectedNames(), Names{"a"});
    EXPECT_TRUE(ui.boxes.empty());
    // An empty list is not searched at all.
    TOrganizer* empty = Open("Untitled");
    // The answer is queued in case the dialog comes up. Either way no "Can not find" box may
    // follow on a list without lines.
    AnswerFind(ui, "x", false);
    Run(empty, CommandId::EditFind);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace lfb::test
