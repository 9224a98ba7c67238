// The text viewer: View A Text File from every menu, the viewer's menu, caption and icon, a
// text that no key or command changes, Copy, Find, printing, and never a save question.
#include "EditingFixture.h"
#include "RecordingPrinter.h"
#include "platform/qt/FindDialog.h"
#include "resources/Menus.h"

#include <QClipboard>
#include <QLineEdit>

#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

// Exercises the text viewer inside the frame, through the commands that a user would run. View
// queues a choice for the file dialog, runs the command and hands back the active child if it is a
// viewer; ViewBytes writes the file first. The tests then look at the viewer's text, caption and
// menu, send it keys and commands, and check that the text stays unchanged and no question is
// asked. Tests that close a viewer call Settle before going on.
class TextViewerTest : public EditingTest {
protected:
    // Runs View A Text File choosing `path` (nothing: the dialog cancelled).
    TTextViewWindow* View(const std::optional<std::string>& path) {
        // Queued first, because the dialog is answered while the command runs.
        ui.files.push_back(path);
        Run(CommandId::ViewTextFile);
        // Null when no child is active or the active one is of another kind. With a viewer already
        // in front, a cancelled dialog would give back that one.
        return dynamic_cast<TTextViewWindow*>(frame->ActiveChild());
    }
    TTextViewWindow* ViewBytes(const std::string& name, const std::string& bytes) {
        WriteBytes(name, bytes);
        // The caption shows the path as it was chosen, so tests that compare it need the absolute
        // form.
        return View(fs::absolute(name).string());
    }
    std::size_t ViewerCount() const { return frame->ChildrenOfKind(KindTextViewer).size(); }
};

TEST_F(TextViewerTest, EveryMenuOffersViewATextFile) {
    for (const char* name : {"FrameMenu", "OrgdirMenu", "OrgeditMenu", "TextViewMenu"}) {
        const MenuLayout* layout = FindMenuLayout(name);
        ASSERT_NE(layout, nullptr) << name;
        bool offered = false;
        // The first popup is searched. A separator is sorted out before its id is dereferenced.
        for (const MenuItem& item : layout->popups[0].items)
            offered = offered || (!item.IsSeparator() && *item.id == CommandId::ViewTextFile);
        EXPECT_TRUE(offered) << name;
    }
}

TEST_F(TextViewerTest, ViewOpensAReadOnlyViewerWithItsOwnMenu) {
    TTextViewWindow* viewer = ViewBytes("READ ME.TXT", "  first\r\nsecond\r\n");
    ASSERT_NE(viewer, nullptr);
    const std::string path = fs::absolute("READ ME.TXT").string();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const FileRequest& request = ui.fileRequests[0];
    EXPECT_EQ(request.kind, FileRequest::Kind::Open);
    EXPECT_EQ(request.owner, frame.get());
    EXPECT_EQ(request.title, "Open A Text File For Viewing");
    EXPECT_EQ(request.filterDescription, "Text Files (*.TXT)");
    EXPECT_EQ(request.filterPattern, "*.TXT");
    EXPECT_EQ(request.initialName, "*.TXT");
    EXPECT_EQ(request.defaultExtension, "TXT");
    EXPECT_EQ(request.flags, 0x1004u);

    EXPECT_EQ(viewer->Kind(), KindTextViewer);
    EXPECT_EQ(viewer->property("windowClass").toString(), QStringLiteral("LeafView"));
    // The caption is the whole path, not just the file's name.
    EXPECT_EQ(viewer->windowTitle().toStdString(), path);
    EXPECT_EQ(viewer->Editor()->Text(), "  first\r\nsecond\r\n");
    EXPECT_TRUE(viewer->Editor()->isReadOnly());
    EXPECT_EQ(frame->CurrentMenu()->Name(), "TextViewMenu");
    // The viewer has a menu of its own but uses the frame's keyboard shortcuts.
    EXPECT_EQ(std::string(frame->CurrentAccelerators()->name), "FrameMenu");
    EXPECT_FALSE(viewer->SubWindow()->windowIcon().isNull());
    EXPECT_EQ(QApplication::focusWidget(), viewer->Editor()) << "keyboard scrolling at once";
}

TEST_F(TextViewerTest, CancellingTheDialogOpensNothing) {
    // Null here also means that no child window was made, since the frame had none before.
    EXPECT_EQ(View(std::nullopt), nullptr);
    EXPECT_TRUE(frame->Children().empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextViewerTest, NoKeyOrCommandChangesTheTextAndCopyWorks) {
    TTextViewWindow* viewer = ViewBytes("V.TXT", "  indented\r\nline\r\n");
    TTopicEdit* text = viewer->Editor();
    QTest::keyClicks(text, QStringLiteral("typed"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Delete);
    // Shift+Delete and Shift+Insert are the older keys for Cut and Paste.
    QTest::keyClick(text, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_Insert, Qt::ShiftModifier);
    // The commands are sent directly as well, so that the text stays unchanged even when no key is
    // involved.
    for (CommandId id : {CommandId::EditCut, CommandId::EditPaste, CommandId::EditDelete,
                         CommandId::EditClear, CommandId::EditUndo, CommandId::EditReplace,
                         CommandId::SaveTopic, CommandId::SaveAsTextFile})
        Run(id);
    EXPECT_EQ(text->Text(), "  indented\r\nline\r\n");
    EXPECT_FALSE(text->IsModified());
    // No answer was queued, and Replace must not get as far as opening its dialog.
    EXPECT_EQ(ui.dialogsRun, 0);
    EXPECT_TRUE(ui.fileRequests.size() == 1u) << "only View's own dialog";

    // The caret goes down to the start of the second line and Shift+End selects to its end, which
    // leaves "line" without the line end.
    text->moveCursor(QTextCursor::Start);
    QTest::keyClick(text, Qt::Key_Down);
    QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_Insert, Qt::ControlModifier); // Copy by the frame's table
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line"));
}

TEST_F(TextViewerTest, FindAndNextSearchTheText) {
    TTextViewWindow* viewer = ViewBytes("V.TXT", "alpha beta\r\nbeta gamma\r\n");
    ui.dialogs.push_back([](QDialog* d) {
        dynamic_cast<FindDialog*>(d)->TextField()->setText(QStringLiteral("beta"));
        return int(QDialog::Accepted);
    });
    Run(CommandId::EditFind);
    // The caret byte is the start of the match: "alpha " takes six bytes.
    EXPECT_EQ(viewer->Editor()->CaretByte(), 6u);
    QTest::keyClick(viewer->Editor(), Qt::Key_F3);
    // The first line has 10 bytes and its line end 2, so the second match starts at 12.
    EXPECT_EQ(viewer->Editor()->CaretByte(), 12u);
    EXPECT_EQ(viewer->Editor()->textCursor().selectedText(), QStringLiteral("beta"));
}

TEST_F(TextViewerTest, TheSameFileTwiceGivesTwoViewers) {
    TTextViewWindow* first = ViewBytes("V.TXT", "text");
    // A second view of a file opens another window, unlike a topic, whose open editor is brought
    // forward.
    TTextViewWindow* second = View(fs::absolute("V.TXT").string());
    EXPECT_NE(first, second);
    EXPECT_EQ(ViewerCount(), 2u);
}

TEST_F(TextViewerTest, ATooLargeFileGivesMessage6AndAnEmptyViewer) {
    // 32766 bytes is the largest size that is read; the file below has one byte more.
    TTextViewWindow* fits = ViewBytes("FITS.TXT", std::string(32766, 'x'));
    EXPECT_EQ(fits->Editor()->ByteLength(), 32766u);
    EXPECT_TRUE(ui.boxes.empty());

    const std::string path = fs::absolute("BIG.TXT").string();
    TTextViewWindow* big = ViewBytes("BIG.TXT", std::string(32767, 'x'));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(ui.texts(),
              Texts{"Unable to read file \"" + path + "\" from disk. Possibly too large a file."});
    EXPECT_EQ(big->Editor()->Text(), "");
    // The window stays open after the failed read but forgets its file, while the caption still
    // shows the path that was chosen.
    EXPECT_EQ(big->FileName(), "");
    EXPECT_EQ(big->windowTitle().toStdString(), path);
    EXPECT_EQ(ViewerCount(), 2u);
}

TEST_F(TextViewerTest, ClosingNeverAsks) {
    // The guarded pointer turns null when the window is really deleted, which merely hiding it
    // would not do.
    QPointer<TTextViewWindow> viewer = ViewBytes("V.TXT", "text");
    QTest::keyClicks(viewer->Editor(), QStringLiteral("xyz"));
    Run(CommandId::CloseChild);
    Settle();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_TRUE(ui.boxes.empty());
    // With the last child gone, the frame's own menu is back.
    EXPECT_EQ(frame->CurrentMenu()->Name(), "FrameMenu");
}

TEST_F(TextViewerTest, PrintNamesTheJobWithTheFirst31CharactersOfThePath) {
    RecordingPrinterProvider printers;
    TTextViewWindow* viewer = ViewBytes("A FILE WITH A LONG NAME.TXT", "one\r\ntwo\r\n");
    Run(CommandId::PrintTopic);
    const std::string caption = viewer->windowTitle().toStdString();
    // The file's name alone has 27 characters and the folder brings the caption past 31. A shorter
    // caption would pass the next check without being cut.
    ASSERT_GT(caption.size(), 31u);
    EXPECT_TRUE(printers.log.has("startDoc " + caption.substr(0, 31)));
    EXPECT_EQ(printers.log.textsOnPage(1), (Texts{"one", "two", "1"}));
}

// A file named in other scripts: the caption and the print job carry every character of the
// name; the job goes in UTF-8 (the name has no Windows-1252 bytes), the file's Windows-1252
// text converted, and its title is cut at 31 characters, not bytes.
TEST_F(TextViewerTest, AFileNamedInAnotherScriptKeepsItsWholeNameInCaptionAndPrintJob) {
    struct Case {
        const char* label;
        std::string name; // UTF-8, relative to the test's folder
        std::string job;  // the job's name
    };
    // Each of the 40 characters takes three bytes, so the expected title is the first 93 bytes,
    // which are 31 whole characters. A cut at 31 bytes would split the eleventh one.
    const std::string ideographs40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "\xE6\x97\xA5"; // 日
        return s;
    }();
    // The short name has 18 characters but 32 bytes, so it must come through whole, where a cut at
    // 31 bytes would drop its last letter.
    const Case cases[] = {
        {"short",
         "\xE6\x97\xA5\xE6\x9C\xAC \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 "
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.TXT",
         "\xE6\x97\xA5\xE6\x9C\xAC \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 "
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.TXT"}, // 日本 Ελλάδα שלום.TXT
        {"long", ideographs40 + ".TXT", ideographs40.substr(0, 31 * 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new recorder for each case keeps the count of requests below at one.
        RecordingPrinterProvider printers;
        WriteBytes(c.name, "caf\xE9\r\n");
        // The name is passed on as it is, without a folder, so caption and job title can be
        // compared with it directly.
        TTextViewWindow* viewer = View(c.name);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8(c.name));
        Run(CommandId::PrintTopic);
        ASSERT_EQ(printers.requests.size(), 1u);
        EXPECT_EQ(printers.requests[0].title, c.job);
        EXPECT_EQ(printers.requests[0].encoding, TextEncoding::Utf8);
        EXPECT_TRUE(printers.log.has("startDoc " + c.job));
        // The file's single byte E9 reaches the printer as the two bytes C3 A9, to match the
        // encoding of the job.
        EXPECT_EQ(printers.log.textsOnPage(1), (Texts{"caf\xC3\xA9", "1"}));
        viewer->CloseWindow();
        Settle();
    }
}

// A file is shown in UTF-8 when it is UTF-8 beyond ASCII (most text files here), else as
// Windows-1252: every character of either kind of file shows, and Find finds them.
TEST_F(TextViewerTest, ShowsAUtf8FileInUtf8AndAnyOtherInWindows1252) {
    struct Case {
        const char* label;
        const char* bytes;
        const char* shown; // UTF-8
        TextEncoding encoding;
        const char* found; // UTF-8, a word Find finds
    };
    // Some strings are split before an "e" because the letter would otherwise be read as another
    // digit of the hexadecimal escape. The shown text has plain line feeds, as Qt gives them,
    // where the file has two-byte line ends.
    const Case cases[] = {
        {"Utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xD0\x9A\xD0\xB8\r\n",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xD0\x9A\xD0\xB8\n",
         TextEncoding::Utf8, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"Windows1252",
         "Gr\xFC\xDF"
         "e \x80 5\r\n",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC 5\n",
         TextEncoding::Windows1252, "\xE2\x82\xAC"},
        // One byte that is no UTF-8 makes the whole file Windows-1252.
        {"MostlyUtf8", "caf\xC3\xA9 \xE9\r\n", "caf\xC3\x83\xC2\xA9 \xC3\xA9\n",
         TextEncoding::Windows1252, "\xC3\xA9"},
        {"Ascii", "plain\r\n", "plain\n", TextEncoding::Windows1252, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TTextViewWindow* viewer = ViewBytes(std::string(c.label) + ".TXT", c.bytes);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->Editor()->toPlainText(), QString::fromUtf8(c.shown));
        // Plain ASCII reads the same either way and is reported as Windows-1252. In the mixed file
        // the pair C3 A9 shows as two characters, because the lone E9 rules out UTF-8 for the
        // whole text.
        EXPECT_EQ(viewer->Editor()->Encoding(), c.encoding);
        // Capturing by reference works here because the dialog runs within the same pass of the
        // loop.
        ui.dialogs.push_back([&](QDialog* d) {
            dynamic_cast<FindDialog*>(d)->TextField()->setText(QString::fromUtf8(c.found));
            return int(QDialog::Accepted);
        });
        Run(CommandId::EditFind);
        EXPECT_EQ(viewer->Editor()->textCursor().selectedText(), QString::fromUtf8(c.found));
        viewer->CloseWindow();
        Settle();
    }
}

TEST_F(TextViewerTest, DoubleClickSelectsAWordAndOpensNoTopic) {
    // The topic exists in an open notebook, so the jump could be followed if the viewer did that.
    TOrganizer* organizer = OpenBook({{"Setup", "s"}});
    ASSERT_NE(organizer, nullptr);
    TTextViewWindow* viewer = ViewBytes("V.TXT", "[~JUMP Setup]");
    TTopicEdit* text = viewer->Editor();
    QTextCursor at(text->document());
    // Position 9 lies within "Setup", where a topic editor would follow the markup.
    at.setPosition(9);
    text->setTextCursor(at);
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect().center());
    EXPECT_EQ(frame->ChildrenOfKind(KindTopicEditor).size(), 0u);
    EXPECT_EQ(frame->ActiveChild(), viewer);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Setup"));
}

TEST_F(TextViewerTest, ADropOnAViewerDoesNothing) {
    TTextViewWindow* viewer = ViewBytes("V.TXT", "text");
    // The pointer is first turned into a plain widget so that the cast asks the object itself at
    // run time whether it accepts topics.
    EXPECT_EQ(dynamic_cast<TopicDropTarget*>(static_cast<QWidget*>(viewer)), nullptr);
}

} // namespace
} // namespace lfb::test
