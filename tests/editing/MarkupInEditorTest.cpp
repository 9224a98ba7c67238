// Markup in topic editors: a topic dragged from its Organizer's list with the mouse and
// dropped on an editor inserts a jump or reference; a double click follows the markup
// around the caret to its topic.
#include "CaseName.h"
#include "EditingFixture.h"
#include "RecordingHelpViewer.h"
#include "editing/InsertJumpDialog.h"
#include "platform/HelpViewer.h"

#include <QPushButton>
#include <QRadioButton>

namespace lfb::test {
namespace {

// Exercises topic editors inside a running frame, with real mouse events aimed at real widgets. A
// test opens a notebook, opens an editor on one of its topics, then either drops topics from the
// organizer's list on it or double-clicks at a byte offset in its text. Dialog answers go into
// ui.dialogs before the gesture, because the dialog runs while the drop is still being handled.
// What happened is then read from the editor's text, its modified flag, the active child window
// and the boxes recorded in ui. The last test takes the insert dialog alone, without a frame.
class MarkupInEditor : public EditingTest {
protected:
    // Drags the list's line `row` with the mouse and drops it on the text area of `editor`;
    // 1 when a drag was under way at the release.
    int DragTo(TOrganizer* from, int row, TTopicEditor* editor) {
        frame->Tile(); // list and editor side by side, neither covering the other
        TTopicListBox* list = from->TopicList();
        QWidget* source = list->viewport();
        // The press must land inside the line, so that the row asked for is the one picked up.
        const QPoint start = list->LineRect(row).center();
        QWidget* area = editor->Editor()->viewport();
        // Every event below is sent to the list's viewport, even the release over the editor, so
        // the editor's centre is converted into the list's coordinates and lies outside its
        // rectangle.
        const QPoint drop = source->mapFromGlobal(area->mapToGlobal(area->rect().center()));
        QTest::mousePress(source, Qt::LeftButton, {}, start);
        // The pointer first moves 30 pixels away from the press point, so that the list sees a
        // movement of its own before the jump to the editor.
        QTest::mouseMove(source, start + QPoint(30, 0));
        QTest::mouseMove(source, drop);
        // Read before the release, which ends the drag and would leave nothing to see.
        const int drags = list->IsDragging() ? 1 : 0;
        // The list delivers the drop to the editor before the release returns.
        QTest::mouseRelease(source, Qt::LeftButton, {}, drop);
        return drags;
    }

    // Answers the Insert Jump dialog by pressing `choice` (or none), then `button`.
    void AnswerInsertJump(QRadioButton* (TInsertJumpDialog::*choice)() const,
                          QPushButton* (TInsertJumpDialog::*button)() const) {
        // The dialog does not exist yet when the answer is queued, so the buttons are named by
        // pointers to their getters. They are captured by value because the lambda runs after this
        // method has returned.
        ui.dialogs.push_back([=](QDialog* d) {
            auto* dialog = dynamic_cast<TInsertJumpDialog*>(d);
            EXPECT_NE(dialog, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Insert a Jump or Reference"));
            // Neither button may be chosen when the dialog opens; otherwise the case that presses
            // OK without a choice would prove nothing.
            EXPECT_FALSE(dialog->JumpButton()->isChecked());
            EXPECT_FALSE(dialog->ReferenceButton()->isChecked());
            // A null choice leaves both radio buttons unchecked when the final button is pressed.
            if (choice)
                (dialog->*choice)()->click();
            (dialog->*button)()->click();
            // The click on the button has already closed the dialog, so its own result is passed
            // on as the answer.
            return d->result();
        });
    }

    // Double-clicks at byte `at` of the editor's text, checking the caret went there.
    static void DoubleClickAt(TTopicEditor* editor, int at) {
        TTopicEdit* edit = editor->Editor();
        // The caret is placed first only to learn where byte `at` lies in pixels.
        PutCaret(edit, at);
        const QPoint point = edit->cursorRect().center();
        // Moving the caret away means that the check below can pass only if the double click
        // itself brought it back.
        edit->moveCursor(QTextCursor::Start);
        DoubleClick(edit->viewport(), point);
        EXPECT_EQ(edit->CaretByte(), std::size_t(at)) << "the click put the caret at " << at;
        // In an editor a double click leaves no word selected, unlike in the text viewer.
        EXPECT_FALSE(edit->textCursor().hasSelection());
    }
};

// One way to answer the dialog and the text it must leave. A null choice means that the button is
// pressed with no radio button chosen.
struct DropCase {
    const char* what;
    QRadioButton* (TInsertJumpDialog::*choice)() const;
    QPushButton* (TInsertJumpDialog::*button)() const;
    std::string text; // the editor's text afterwards
};

class DropChoice : public MarkupInEditor, public ::testing::WithParamInterface<DropCase> {};

// The text "see  now" has two spaces, and the caret at byte 4 stands between them. Inserting
// "[~REF Setup]" there gives "see [~REF Setup] now", with one space on each side.
TEST_P(DropChoice, InsertsAtTheCaret) {
    const DropCase& c = GetParam();
    TOrganizer* organizer = OpenBook({{"Main", "see  now"}, {"Setup", "x"}});
    TTopicEditor* editor = Edit(organizer, "Main");
    PutCaret(editor->Editor(), 4);
    // With the organizer made active here, finding the editor active at the end shows that the
    // drop brought it forward.
    frame->ActivateChild(organizer);
    AnswerInsertJump(c.choice, c.button);

    EXPECT_EQ(DragTo(organizer, 1, editor), 1);
    EXPECT_EQ(ui.dialogsRun, 1);
    // The editor gives back its text with a final line end that the notebook's text did not have,
    // so it is added to the expected text.
    EXPECT_EQ(editor->Editor()->Text(), c.text + "\r\n") << c.what;
    // Only the cancelled case leaves the text as it was, and there the added line end must not
    // count as a change.
    EXPECT_EQ(editor->Editor()->IsModified(), c.text != "see  now");
    EXPECT_TRUE(ui.boxes.empty());
    // After Cancel the test makes no claim about which window is in front.
    if (c.button != &TInsertJumpDialog::CancelButton) {
        EXPECT_EQ(frame->ActiveChild(), editor) << "the editor comes forward";
    }
}

// OK with no choice gives a reference. The cancel row chooses Jump first, to show that a choice
// alone inserts nothing.
INSTANTIATE_TEST_SUITE_P(
    Choices, DropChoice,
    ::testing::Values(DropCase{"reference", &TInsertJumpDialog::ReferenceButton,
                               &TInsertJumpDialog::OkButton, "see [~REF Setup] now"},
                      DropCase{"jump", &TInsertJumpDialog::JumpButton, &TInsertJumpDialog::OkButton,
                               "see [~JUMP Setup] now"},
                      DropCase{"no choice", nullptr, &TInsertJumpDialog::OkButton,
                               "see [~REF Setup] now"},
                      DropCase{"cancel", &TInsertJumpDialog::JumpButton,
                               &TInsertJumpDialog::CancelButton, "see  now"}),
    test::NamedBy(&DropCase::what));

TEST_F(MarkupInEditor, EscapeInTheDialogInsertsNothing) {
    TOrganizer* organizer = OpenBook({{"Main", "text"}});
    TTopicEditor* editor = Edit(organizer, "Main");
    ui.dialogs.push_back([](QDialog* d) {
        d->reject();
        return d->result();
    });
    // DropTopics is called directly, without the mouse, so the row has to be selected by hand: the
    // drop takes its topics from the list's selection.
    organizer->TopicList()->Select(0);
    editor->DropTopics(*organizer->TopicList());
    EXPECT_EQ(editor->Editor()->Text(), "text\r\n");
}

TEST_F(MarkupInEditor, ADropReplacesTheSelection) {
    TOrganizer* organizer = OpenBook({{"Main", "old words"}, {"Setup", "x"}});
    TTopicEditor* editor = Edit(organizer, "Main");
    editor->Editor()->selectAll();
    AnswerInsertJump(&TInsertJumpDialog::JumpButton, &TInsertJumpDialog::OkButton);
    DragTo(organizer, 1, editor);
    // Selecting everything took in the final line end too, so here none is left after the markup.
    EXPECT_EQ(editor->Editor()->Text(), "[~JUMP Setup]");
    EXPECT_TRUE(editor->Editor()->IsModified());
}

TEST_F(MarkupInEditor, TopicsOfAnotherNotebookAreRefused) {
    TOrganizer* mine = OpenBook({{"Main", "text"}}, "MINE.LFB");
    TTopicEditor* editor = Edit(mine, "Main");
    TOrganizer* other = OpenBook({{"Elsewhere", "x"}}, "OTHER.LFB");
    ASSERT_NE(other, nullptr);
    // The drag itself goes through; the refusal comes at the drop, before the dialog would be
    // shown.
    EXPECT_EQ(DragTo(other, 0, editor), 1);
    EXPECT_EQ(ui.dialogsRun, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "You can not insert jumps from a LeafBook to a topic in another Leafbook !");
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Insert Jump");
    EXPECT_EQ(ui.boxes[0].style, box::Information);
    EXPECT_EQ(ui.boxes[0].owner, frame.get());
    EXPECT_EQ(editor->Editor()->Text(), "text\r\n");
}

TEST_F(MarkupInEditor, SeveralTopicsAreRefusedAndNoneIsIgnored) {
    TOrganizer* organizer = OpenBook({{"Main", "text"}, {"A", "a"}, {"B", "b"}});
    TTopicEditor* editor = Edit(organizer, "Main");
    TTopicListBox* list = organizer->TopicList();
    // An empty selection must return without a message and without a dialog.
    list->ClearSelection();
    editor->DropTopics(*list);
    EXPECT_TRUE(ui.boxes.empty());
    list->Select(0);
    // The second Select adds to the first, which leaves two topics selected and so brings up the
    // message.
    list->Select(1);
    editor->DropTopics(*list);
    EXPECT_EQ(ui.texts(), Texts{"You can drag only one item onto a topic being edited !"});
    EXPECT_EQ(ui.boxes[0].owner, frame.get());
    EXPECT_EQ(ui.dialogsRun, 0);
    EXPECT_EQ(editor->Editor()->Text(), "text\r\n");
}

// Markup ends at the first "]", so a topic whose name holds one cannot be named: the drop
// says so and inserts nothing (it would make a link to "Odd" instead).
TEST_F(MarkupInEditor, ATopicWhoseNameHoldsAClosingBracketIsRefused) {
    TOrganizer* organizer = OpenBook({{"Main", "text"}, {"Odd]name", "x"}, {"Odd", "y"}});
    TTopicEditor* editor = Edit(organizer, "Main");
    // The list does not keep the order given above: sorted by name, the rows are "Main", "Odd" and
    // "Odd]name", so row 2 is the one with the bracket.
    EXPECT_EQ(DragTo(organizer, 2, editor), 1);
    EXPECT_EQ(ui.dialogsRun, 0);
    EXPECT_EQ(ui.texts(), Texts{"The topic 'Odd]name' can not be named in a jump or reference: its "
                                "name holds ']', where the markup would end."});
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Insert Jump");
    EXPECT_EQ(editor->Editor()->Text(), "text\r\n");
    EXPECT_FALSE(editor->Editor()->IsModified());
}

TEST_F(MarkupInEditor, DoubleClickFollowsTheMarkupAroundTheCaret) {
    const std::string line1 = "see [~JUMP Setup] now";
    const std::string line2 = "[~jump setup] and [~REF Other]";
    const std::string text = line1 + "\r\n" + line2;
    TOrganizer* organizer = OpenBook({{"Main", text}, {"Setup", "s"}, {"Other", "o"}});
    TTopicEditor* main = Edit(organizer, "Main");
    // The line end counts as two bytes. The first line has 21, so the second starts at byte 23.
    const int second = int(line1.size()) + 2;
    struct Row {
        const char* what;
        int at;
        const char* opens; // nullptr: nothing
    };
    // In the first line "[" is byte 4 and "]" is byte 16, so the markup takes in caret positions 5
    // to 16. At 4 the caret is still outside, and at 17 it is already past the end.
    const Row rows[] = {
        {"right before [", 4, nullptr},
        {"right after [", 5, "Setup"},
        {"inside the name", 13, "Setup"},
        {"right before ]", 16, "Setup"},
        {"right after ]", 17, nullptr},
        {"lower-case keyword and name", second + 8, "Setup"},
        {"the word between two markups", second + 15, nullptr},
        {"inside the second markup's name", second + 26, "Other"},
    };
    for (const Row& row : rows) {
        // A row that followed its markup left another editor in front, so the main one is
        // activated again before the next click.
        frame->ActivateChild(main);
        DoubleClickAt(main, row.at);
        TTopicEditor* active = ActiveEditor();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->TopicName(), row.opens ? row.opens : "Main") << row.what;
    }
    // Four rows open "Setup" and one opens "Other"; with "Main" that makes three editors, not six.
    EXPECT_EQ(frame->ChildrenOfKind(KindTopicEditor).size(), 3u)
        << "an open topic's editor is brought forward, not opened twice";
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(main->Editor()->Text(), text + "\r\n");
    EXPECT_FALSE(main->Editor()->IsModified());
}

TEST_F(MarkupInEditor, AJumpSpelledInOtherCaseOpensTheTopicUnderItsOwnName) {
    TOrganizer* organizer = OpenBook({{"Main", "[~jump setup up]"}, {"Setup Up", "s"}});
    TTopicEditor* main = Edit(organizer, "Main");
    // Byte 9 lies within "setup". The name runs on to the bracket, so the space in "setup up"
    // belongs to it.
    DoubleClickAt(main, 9);
    TTopicEditor* opened = ActiveEditor();
    ASSERT_NE(opened, main);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->TopicName(), "Setup Up");
    EXPECT_TRUE(opened->windowTitle().contains(QStringLiteral("Setup Up")))
        << opened->windowTitle().toStdString();
}

TEST_F(MarkupInEditor, MarkupWhoseCloseIsPast299CharactersIsNotFollowed) {
    // Followed, it would say that the notebook has no such topic.
    TOrganizer* organizer = OpenBook({{"Main", "[~REF " + std::string(300, 'n') + "]"}});
    TTopicEditor* main = Edit(organizer, "Main");
    // The caret is just after "[", while the closing bracket is at byte 306, behind six bytes of
    // "[~REF " and 300 letters.
    DoubleClickAt(main, 1);
    EXPECT_EQ(ActiveEditor(), main);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MarkupInEditor, AJumpToNoTopicSaysSo) {
    TOrganizer* organizer = OpenBook({{"Main", "go [~JUMP Nowhere] now"}});
    TTopicEditor* main = Edit(organizer, "Main");
    // Byte 10 is right before the "N" of "Nowhere". The message quotes the name without its
    // keyword.
    DoubleClickAt(main, 10);
    EXPECT_EQ(ActiveEditor(), main);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Can not find 'Nowhere' !");
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
    EXPECT_EQ(ui.boxes[0].style, box::Information);
}

} // namespace
} // namespace lfb::test

namespace lfb::test {
namespace {

TEST(InsertJumpDialog, HelpOpensItsKeywordAndEscapeCancels) {
    test::RecordingHelpViewer help;
    TInsertJumpDialog dialog(nullptr);
    dialog.HelpButton()->click();
    EXPECT_EQ(help.requests,
              std::vector<std::string>{"keyword LEAFBOOK.HLP Insert Jump Dialog Box"});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("INSERTJUMP"));
    // The dialog is shown so that finding it hidden after Escape means something.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), TInsertJumpDialog::kCancelId);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace lfb::test
