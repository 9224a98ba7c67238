// Topic editors made by a real Organizer inside a shown frame: opening and registration, the
// caption, the kind's menu and check marks, saving, the close check, Word Wrap and Auto
// Indent, the shared font, and the frame's and the Organizer's commands on editors.
#include "CaseName.h"
#include "EditingFixture.h"
#include "RecordingPrinter.h"
#include "resources/qt/BuiltMenu.h"
#include "shell/ChildHelpers.h"

#include <QAction>

#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

// The tests open a notebook, take an editor from it and send commands through the frame. After a
// close or a rebuild they call Settle before looking at their QPointers.
class TopicEditorTest : public EditingTest {
protected:
    // The caret goes to the end first. A stored text ends with a line end, so what is typed lands
    // on a new last line: "+" typed into "text" gives "text\r\n+".
    static void Type(TTopicEditor* editor, const QString& text) {
        editor->Editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->Editor(), text);
    }
    // False also stands for a missing menu, a missing item or one that cannot be checked. The
    // tests therefore see both Word Wrap and Auto Indent checked as well as unchecked.
    bool Checked(CommandId id) const {
        BuiltMenu* menu = frame->KindMenu(KindTopicEditor);
        QAction* item = menu ? menu->Action(id) : nullptr;
        return item && item->isCheckable() && item->isChecked();
    }
    std::size_t EditorCount() const { return frame->ChildrenOfKind(KindTopicEditor).size(); }
};

TEST_F(TopicEditorTest, OpenTopicShowsARegisteredEditorWithItsMenu) {
    // One character more than the caption takes: the title keeps 40 and adds three dots. The topic
    // is still opened by its full name.
    const std::string longName = std::string(41, 'L');
    TOrganizer* organizer = OpenBook({{"Setup", "setup text"}, {longName, "x"}});
    ASSERT_NE(organizer, nullptr);
    TTopicEditor* editor = Edit(organizer, "Setup");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(frame->ActiveChild(), editor);
    EXPECT_EQ(editor->Kind(), KindTopicEditor);
    EXPECT_EQ(editor->property("windowClass").toString(), QStringLiteral("LeafTopic"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Setup"));
    // The topic was given without a line end and shows one in the editor. That addition must not
    // count as an edit, as the next check confirms.
    EXPECT_EQ(editor->Editor()->Text(), "setup text\r\n");
    EXPECT_FALSE(editor->Editor()->IsModified());
    EXPECT_EQ(editor->FileName(), WorkPath(organizer, "Setup"));
    EXPECT_TRUE(organizer->IsTopicOpen("Setup"));
    EXPECT_EQ(frame->CurrentMenu()->Name(), "OrgeditMenu");
    EXPECT_EQ(std::string(frame->CurrentAccelerators()->name), "OrgeditMenu");
    EXPECT_FALSE(editor->SubWindow()->windowIcon().isNull());
    EXPECT_EQ(QApplication::focusWidget(), editor->Editor());

    TTopicEditor* other = Edit(organizer, longName);
    EXPECT_EQ(other->windowTitle(), QString(40, QLatin1Char('L')) + QStringLiteral("..."));
    // A second request for an open topic returns the same editor and activates it, so the count
    // stays at two.
    EXPECT_EQ(Edit(organizer, "Setup"), editor) << "the open editor comes forward";
    EXPECT_EQ(frame->ActiveChild(), editor);
    EXPECT_EQ(EditorCount(), 2u);
}

TEST_F(TopicEditorTest, NewTopicOpensAnEditorOnItsOneBlank) {
    TOrganizer* organizer = OpenBook({{"A", "a"}});
    // The answer to the name prompt has to be queued before the command runs, because the command
    // asks while it is running.
    ui.inputs = {std::string("Fresh topic")};
    Run(CommandId::NewTopic);
    TTopicEditor* editor = ActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TopicName(), "Fresh topic");
    // A new topic starts as a single blank without a line end, unlike a topic read from the
    // notebook.
    EXPECT_EQ(editor->Editor()->Text(), " ");
    EXPECT_EQ(editor, TopicEditorAt(WorkPath(organizer, "Fresh topic")));
    EXPECT_EQ(QApplication::focusWidget(), editor->Editor());
}

TEST_F(TopicEditorTest, SaveTopicWritesTheWorkFileAndMarksTheNotebookChanged) {
    TOrganizer* organizer = OpenBook({{"A", "caf\xE9 \x81"}});
    TTopicEditor* editor = Edit(organizer, "A");
    ASSERT_FALSE(organizer->IsChanged());
    // Saving an unmodified text must not mark the notebook as changed; otherwise looking at a
    // topic would be enough to do so.
    Run(CommandId::SaveTopic);
    EXPECT_FALSE(organizer->IsChanged()) << "nothing to save";
    Type(editor, QStringLiteral("!"));
    EXPECT_TRUE(Run(CommandId::SaveTopic));
    // The work file holds the bytes of the control, the undefined 81 among them, with CR LF before
    // the typed character. Nothing is added after the "!".
    EXPECT_EQ(ReadBytes(WorkPath(organizer, "A")), "caf\xE9 \x81\r\n!");
    EXPECT_TRUE(organizer->IsChanged());
    EXPECT_FALSE(editor->Editor()->IsModified());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TopicEditorTest, BytesE9And81SurviveEditSaveAndTheNotebook) {
    TOrganizer* organizer = OpenBook({{"A", "caf\xE9\n\x81 end\n"}});
    TTopicEditor* editor = Edit(organizer, "A");
    Type(editor, QStringLiteral("more"));
    // Queued first, because saving the notebook closes the editor, and the editor then asks about
    // its typed text.
    ui.answers = {Answer::Yes};
    organizer->HandleCommand(CommandId::SaveLeafbook); // closes the editor, asking
    Settle();
    EXPECT_EQ(ui.texts(), Texts{"Topic \"A\" has changed.  Save?"});
    EXPECT_EQ(EditorCount(), 0u);

    TOrganizer* again = OpenNotebook(fs::absolute("BOOK.LFB").string());
    // The text ended in a line end already, so no empty line comes between "end" and "more". Both
    // bare LFs come back as CR LF, and the typed last line has received its own end.
    ASSERT_NE(again, nullptr);
    // The notebook ends a stored text with a line end.
    EXPECT_EQ(Edit(again, "A")->Editor()->Text(), "caf\xE9\r\n\x81 end\r\nmore\r\n");
}

// `closes` tells whether the editor goes away, `written` whether the typed text reaches the work
// file and marks the notebook changed. Cancel does neither, and No closes without writing.
struct CloseCase {
    Answer answer;
    bool closes;
    bool written;
};

class CloseCheck : public TopicEditorTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseCheck, ModifiedTopic) {
    const CloseCase c = GetParam();
    TOrganizer* organizer = OpenBook({{"Setup", "text"}});
    // A QPointer, because two of the three answers destroy the editor; it turns null then, where a
    // plain pointer would dangle.
    QPointer<TTopicEditor> editor = Edit(organizer, "Setup");
    const std::string path = WorkPath(organizer, "Setup");
    // Read before typing, so that for No and Cancel the file can be compared with its earlier
    // contents.
    const std::string before = ReadBytes(path);
    Type(editor, QStringLiteral("+"));
    ui.answers = {c.answer};
    Run(CommandId::CloseChild);
    Settle();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Topic \"Setup\" has changed.  Save?");
    EXPECT_EQ(ui.boxes[0].title, "Topic Changed");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
    EXPECT_EQ(editor.isNull(), c.closes);
    // The lookup by path and the Organizer's own record must agree with the window: an editor that
    // closed is gone from both, and one that was kept is still found.
    EXPECT_EQ(TopicEditorAt(path) != nullptr, !c.closes);
    EXPECT_EQ(organizer->IsTopicOpen("Setup"), !c.closes);
    EXPECT_EQ(ReadBytes(path), c.written ? "text\r\n+" : before);
    EXPECT_EQ(organizer->IsChanged(), c.written);
    if (!c.closes) {
        // After Cancel the typed text is still in the control.
        EXPECT_EQ(editor->Editor()->Text(), "text\r\n+");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseCheck,
                         ::testing::Values(CloseCase{Answer::Yes, true, true},
                                           CloseCase{Answer::No, true, false},
                                           CloseCase{Answer::Cancel, false, false}),
                         [](const auto& info) { return test::AnswerName(info.param.answer); });

TEST_F(TopicEditorTest, UnmodifiedTopicClosesWithoutAQuestion) {
    TOrganizer* organizer = OpenBook({{"A", "text"}});
    QPointer<TTopicEditor> editor = Edit(organizer, "A");
    Run(CommandId::CloseChild);
    Settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(ui.boxes.empty());
    // With the editor gone the Organizer is the active child again, and the frame has changed to
    // its menu.
    EXPECT_EQ(frame->CurrentMenu()->Name(), "OrgdirMenu");
}

TEST_F(TopicEditorTest, ATopicEmptiedAndSavedOpensAgainAsAnEmptyTopic) {
    TOrganizer* organizer = OpenBook({{"A", "text"}});
    TTopicEditor* editor = Edit(organizer, "A");
    Run(CommandId::EditClear);
    Run(CommandId::SaveTopic);
    const std::string path = WorkPath(organizer, "A");
    // An emptied topic is saved as a file of no bytes, without the line end that other stored
    // texts have.
    ASSERT_EQ(fs::file_size(path), 0u);
    Run(CommandId::CloseChild);
    Settle();

    // The earlier pointer is dead after the close, so the editor is fetched again. A work file of
    // size zero must open as an empty topic, with no box and with its path kept.
    editor = Edit(organizer, "A");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(editor->FileName(), path) << "still saved into its work file";
    Type(editor, QStringLiteral("new"));
    Run(CommandId::SaveTopic);
    EXPECT_EQ(ReadBytes(path), "new");
    // The editor still knew its file, so saving asked for no name.
    EXPECT_TRUE(ui.fileRequests.empty());
}

TEST_F(TopicEditorTest, EditorsShareOneFontMadeByTheFirstAndDroppedWithTheLast) {
    TOrganizer* organizer = OpenBook({{"A", "a"}, {"B", "b"}});
    // No font exists before the first editor, so the pointer also tells whether any editor is
    // open.
    EXPECT_EQ(TTopicEditor::SharedFont(), nullptr);
    TTopicEditor* a = Edit(organizer, "A");
    const QFont* font = TTopicEditor::SharedFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family(), QStringLiteral("Fixedsys"));
    // The cell of the raster face, 8 x 15 at 96 dpi: about 80 columns in 640 pixels.
    const QFontMetrics metrics(*font);
    // The bounds scale with the screen's resolution, rounded down. At 120 dpi an "M" may be 8 *
    // 120 / 96 = 10 pixels wide and must be at least 7 * 120 / 96 = 8; the height may reach 18.
    EXPECT_LE(metrics.horizontalAdvance(QLatin1Char('M')), 8 * a->logicalDpiX() / 96);
    EXPECT_LE(metrics.height(), 15 * a->logicalDpiY() / 96);
    EXPECT_GE(metrics.horizontalAdvance(QLatin1Char('M')), 7 * a->logicalDpiX() / 96);
    EXPECT_EQ(font->weight(), QFont::Weight(500));
    TTopicEditor* b = Edit(organizer, "B");
    // The same address, not just an equal font: the second editor takes the one already made. A
    // pointer kept from here must not be used after the last editor has closed.
    EXPECT_EQ(TTopicEditor::SharedFont(), font);
    EXPECT_EQ(a->Editor()->font(), *font);
    EXPECT_EQ(b->Editor()->font(), *font);

    b->CloseWindow();
    Settle();
    EXPECT_NE(TTopicEditor::SharedFont(), nullptr) << "one editor is left";
    a->CloseWindow();
    Settle();
    EXPECT_EQ(TTopicEditor::SharedFont(), nullptr);
    Edit(organizer, "A");
    EXPECT_NE(TTopicEditor::SharedFont(), nullptr) << "made again";
}

TEST_F(TopicEditorTest, WordWrapRebuildsTheControlKeepingTextAndModifiedState) {
    TOrganizer* organizer = OpenBook({{"A", "line one\r\nline two"}});
    TTopicEditor* editor = Edit(organizer, "A");
    Type(editor, QStringLiteral(" typed"));
    // The switch replaces the control inside the editor, so the old one is watched through a
    // QPointer and the new one is fetched through Editor(). Pointers to the control do not outlive
    // a switch.
    QPointer<TTopicEdit> before = editor->Editor();
    ASSERT_FALSE(before->WordWrap());

    QTest::keyClick(before, Qt::Key_W, Qt::ControlModifier); // the accelerator
    Settle();
    TTopicEdit* after = editor->Editor();
    EXPECT_TRUE(before.isNull()) << "the old control is gone";
    EXPECT_TRUE(after->WordWrap());
    // The unsaved text and the modified mark move to the new control, so the close check still
    // asks. The caret does not move along; it starts again at 0.
    EXPECT_EQ(after->Text(), "line one\r\nline two\r\n typed");
    EXPECT_TRUE(after->IsModified());
    EXPECT_EQ(after->textCursor().position(), 0);
    EXPECT_EQ(after->font(), *TTopicEditor::SharedFont());
    EXPECT_EQ(after->geometry(), editor->rect());
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_TRUE(Checked(CommandId::WordWrap));
    // The switch is stored in three places: in the control, in the topic's flags, and as the
    // notebook's default.
    const TopicFlags flags = organizer->Book().topics.GetTopicFlags("A").value();
    EXPECT_EQ(flags.wordWrap, 1);
    EXPECT_TRUE(organizer->DefaultWordWrap());

    Run(CommandId::WordWrap);
    EXPECT_FALSE(editor->Editor()->WordWrap());
    EXPECT_FALSE(Checked(CommandId::WordWrap));
    EXPECT_TRUE(editor->Editor()->IsModified());
}

TEST_F(TopicEditorTest, AutoIndentSwitchReachesControlTopicAndNotebook) {
    TOrganizer* organizer = OpenBook({{"A", "  indented"}});
    TTopicEditor* editor = Edit(organizer, "A");
    EXPECT_TRUE(Checked(CommandId::AutoIndent));
    Run(CommandId::AutoIndent);
    EXPECT_FALSE(editor->Editor()->AutoIndent());
    EXPECT_FALSE(Checked(CommandId::AutoIndent));
    const TopicFlags flags = organizer->Book().topics.GetTopicFlags("A").value();
    EXPECT_EQ(flags.autoIndent, 0);
    EXPECT_FALSE(organizer->DefaultAutoIndent());
    editor->Editor()->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClick(editor->Editor(), Qt::Key_Return);
    // The caret was at the end of the first line, which already had a line end. With the switch
    // off, Enter adds a bare CR LF and no blanks.
    EXPECT_EQ(editor->Editor()->Text(), "  indented\r\n\r\n");
    Run(CommandId::AutoIndent);
    QTest::keyClick(editor->Editor(), Qt::Key_Up);
    QTest::keyClick(editor->Editor(), Qt::Key_End);
    QTest::keyClick(editor->Editor(), Qt::Key_Return);
    // Up and End lead back to the end of the first line. Enter now makes a line with the two
    // blanks, and the empty lines made before stay below it.
    EXPECT_EQ(editor->Editor()->Text(), "  indented\r\n  \r\n\r\n");
}

TEST_F(TopicEditorTest, EachEditorShowsItsOwnCheckMarks) {
    TOrganizer* organizer = OpenBook({{"A", "a"}, {"B", "b"}});
    TTopicEditor* a = Edit(organizer, "A");
    // This also turns the notebook's default on, but B is an existing topic with its own setting,
    // so its editor still opens without wrap.
    Run(CommandId::WordWrap); // A: wrap on, indent on
    TTopicEditor* b = Edit(organizer, "B");
    Run(CommandId::AutoIndent); // B: wrap off (its own setting), indent off
    EXPECT_FALSE(Checked(CommandId::WordWrap));
    EXPECT_FALSE(Checked(CommandId::AutoIndent));

    // Both editors use one menu, so the marks have to be set anew when another editor becomes
    // active. The settings themselves stay with the editors, as the last two checks show.
    frame->ActivateChild(a);
    EXPECT_TRUE(Checked(CommandId::WordWrap));
    EXPECT_TRUE(Checked(CommandId::AutoIndent));
    frame->ActivateChild(b);
    EXPECT_FALSE(Checked(CommandId::WordWrap));
    EXPECT_FALSE(Checked(CommandId::AutoIndent));
    EXPECT_TRUE(a->WordWrap());
    EXPECT_FALSE(b->AutoIndent());
}

TEST_F(TopicEditorTest, CloseAllTopicsAsksEachAndClosesNoneWhenOneRefuses) {
    TOrganizer* organizer = OpenBook({{"A", "a"}, {"B", "b"}, {"C", "c"}});
    QPointer<TTopicEditor> a = Edit(organizer, "A");
    QPointer<TTopicEditor> b = Edit(organizer, "B");
    QPointer<TTopicEditor> c = Edit(organizer, "C");
    Type(b, QStringLiteral("+"));
    // Only B is modified, so one answer is enough. The refusal has to keep A and C open too, which
    // means that the question comes before the first editor is closed.
    ui.answers = {Answer::Cancel};
    Run(CommandId::CloseAllTopics);
    Settle();
    EXPECT_EQ(EditorCount(), 3u);
    EXPECT_EQ(ui.texts(), Texts{"Topic \"B\" has changed.  Save?"});

    // No drops the typed text and lets the three editors close; the registry must then be empty.
    ui.answers = {Answer::No};
    Run(CommandId::CloseAllTopics);
    Settle();
    EXPECT_TRUE(a.isNull() && b.isNull() && c.isNull());
    EXPECT_EQ(frame->OpenTopicRegistry().Count(), 0u);
    EXPECT_FALSE(organizer->IsTopicOpen("B"));
}

TEST_F(TopicEditorTest, ClosingTheNotebookClosesItsEditorsFirst) {
    TOrganizer* organizer = OpenBook({{"A", "a"}});
    QPointer<TTopicEditor> editor = Edit(organizer, "A");
    Type(editor, QStringLiteral("+"));
    // CloseChild acts on the active child, so the notebook has to be brought forward first, or the
    // command would close the editor.
    frame->ActivateChild(organizer);
    ui.answers = {Answer::Cancel};
    Run(CommandId::CloseChild);
    Settle();
    EXPECT_FALSE(editor.isNull()) << "the editor's question was cancelled";
    EXPECT_EQ(frame->ChildrenOfKind(KindOrganizer).size(), 1u);

    // The editor's question takes the first answer, which lets it close without saving; after that
    // the notebook can go, and the frame has no children left.
    ui.answers = {Answer::No, Answer::No};
    frame->ActivateChild(organizer);
    Run(CommandId::CloseChild);
    Settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(frame->Children().empty());
}

TEST_F(TopicEditorTest, PrintSendsTheTextUnderTheCaption) {
    // Set up before the command, since the checks read what its log has recorded.
    RecordingPrinterProvider printers;
    const std::string name = std::string(35, 'T');
    TOrganizer* organizer = OpenBook({{name, "first line\r\nsecond"}});
    Edit(organizer, name);
    Run(CommandId::PrintTopic);
    // The name has 35 characters, and the print job's title keeps the first 31.
    EXPECT_TRUE(printers.log.has("startDoc " + std::string(31, 'T')));
    EXPECT_EQ(printers.log.textsOnPage(1), (Texts{"first line", "second", "1"}));
}

} // namespace
} // namespace lfb::test
