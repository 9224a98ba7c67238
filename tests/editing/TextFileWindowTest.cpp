// The text file window on its own: the read limits, writing, export with its backup, the
// save and close questions, printing, and search and replace.
#include "editing/TextFileWindow.h"
#include "fileio/PendingRemovals.h"
#include "CaseName.h"
#include "EditingFixture.h"
#include "FileSizeLimit.h"
#include "RecordingPrinter.h"
#include "platform/qt/FindDialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

// Exercises the text file window without a frame, in a temporary folder that relative file names
// resolve to. A test writes a file, lets SetupWindow read it, types to make the text modified, and
// then calls a save, export, close, print or search method. Answers to questions and file dialogs
// are queued in ui before the call that needs them, and the recorded boxes and requests are
// checked afterwards. SearchTest builds on the same fixture with one window already open and
// scripted Find and Replace dialogs.
class TextFileWindowTest : public ::testing::Test {
protected:
    // A window on `name`, set up (the file read, if there is one).
    std::unique_ptr<TTextFileWindow> Open(const std::string& name) {
        auto window = std::make_unique<TTextFileWindow>(nullptr, "Window", name);
        // The file is read here and not in the constructor, so a read error is reported from this
        // call.
        window->SetupWindow();
        return window;
    }
    std::unique_ptr<TTextFileWindow> OpenWith(const std::string& name, const std::string& bytes) {
        WriteBytes(name, bytes);
        return Open(name);
    }
    // Types `text` at the end of the window's text.
    static void Type(TTextFileWindow& window, const QString& text) {
        // With the caret at the end, the expected text is simply the old bytes followed by the
        // typed ones.
        window.Editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.Editor(), text);
    }

    TempDir dir;
    ScriptedUi ui;
};

// A file size and whether a file of that size is read.
struct SizeCase {
    std::size_t bytes;
    bool loads;
};

class ReadLimits : public TextFileWindowTest, public ::testing::WithParamInterface<SizeCase> {};

// Both ends of the range are checked, and an empty file is refused with the same message as one
// that is too large.
TEST_P(ReadLimits, FilesOfOneTo32766BytesLoad) {
    const SizeCase c = GetParam();
    auto window = OpenWith("F.TXT", std::string(c.bytes, 'x'));
    if (c.loads) {
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(window->Editor()->Text().size(), c.bytes);
        EXPECT_EQ(window->FileName(), "F.TXT");
        EXPECT_FALSE(window->IsNewFile());
    } else {
        // The test stops here if no box came up, since the next lines index into the list.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text,
                  "Unable to read file \"F.TXT\" from disk. Possibly too large a file.");
        EXPECT_EQ(ui.boxes[0].title, "MDIApp");
        EXPECT_EQ(ui.boxes[0].style, box::Error);
        EXPECT_EQ(ui.boxes[0].owner, window.get());
        EXPECT_EQ(window->Editor()->Text(), "");
        EXPECT_EQ(window->FileName(), "") << "the window keeps no file after a failed read";
        EXPECT_TRUE(window->IsNewFile());
    }
}

// 32766 is the last size accepted and 32767 the first refused; 1 and 0 do the same for the lower
// end.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadLimits,
                         ::testing::Values(SizeCase{1, true}, SizeCase{32766, true},
                                           SizeCase{32767, false}, SizeCase{0, false}),
                         [](const auto& info) {
                             // Googletest allows only letters, digits and underscores in these
                             // names, so a case reads "Bytes32766Load" or "Bytes0Refused".
                             return "Bytes" + std::to_string(info.param.bytes) +
                                    (info.param.loads ? "Load" : "Refused");
                         });

TEST_F(TextFileWindowTest, MissingFilesAndFoldersAreNotRead) {
    auto missing = Open("NONE.TXT");
    // A folder has the name but cannot be read as a file; it gets the same message as a name that
    // does not exist.
    fs::create_directory("DIR.TXT");
    auto folder = Open("DIR.TXT");
    EXPECT_EQ(ui.texts(),
              (Texts{"Unable to read file \"NONE.TXT\" from disk. Possibly too large a file.",
                     "Unable to read file \"DIR.TXT\" from disk. Possibly too large a file."}));
}

TEST_F(TextFileWindowTest, ByteE9And81SurviveLoadEditSave) {
    // E9 is a letter in Windows-1252, while 81 has no character there. Both must come back as the
    // same byte, or saving would damage a file that was merely opened and added to.
    auto window = OpenWith("F.TXT", "caf\xE9 \x81 end\r\nline two\r\n");
    Type(*window, QStringLiteral("!"));
    ASSERT_TRUE(window->Editor()->IsModified());
    EXPECT_TRUE(window->Save());
    // The file ended with a line end, so the typed character stands on a third line, and saving
    // adds no line end after it.
    EXPECT_EQ(ReadBytes("F.TXT"), "caf\xE9 \x81 end\r\nline two\r\n!");
    EXPECT_FALSE(window->Editor()->IsModified());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextFileWindowTest, WriteThatCannotCreateTheFileSaysSoAndKeepsTheText) {
    fs::create_directory("gone");
    auto window = OpenWith("gone/F.TXT", "text");
    Type(*window, QStringLiteral("!"));
    // The folder disappears only after the file was read, so that the window has a name and a text
    // but nowhere to write.
    fs::remove_all("gone");
    EXPECT_FALSE(window->Write());
    EXPECT_EQ(ui.texts(), Texts{"Unable to write file \"gone/F.TXT\" to disk"});
    EXPECT_EQ(ui.boxes[0].title, "MDIApp");
    // The flag must stay set after a failed write, or closing the window would drop the text
    // without a question.
    EXPECT_TRUE(window->Editor()->IsModified());
    // The busy cursor and the disabled frame must not outlast a write that fails.
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(ui.frameEnabled);
}

TEST_F(TextFileWindowTest, ExportOverAnExistingFileAsksThenKeepsItAsBackup) {
    auto window = OpenWith("OWN.TXT", "own text\r\n");
    Type(*window, QStringLiteral("more"));
    WriteBytes("OUT.TXT", "old export");
    WriteBytes("OUT.BAK", "older backup");
    // An absolute path is chosen because the question below quotes the target exactly as the
    // dialog returned it.
    const std::string target = fs::absolute("OUT.TXT").string();

    // First round: No leaves the existing file untouched and makes the export return false.
    ui.files = {target};
    ui.answers = {Answer::No};
    EXPECT_FALSE(window->SaveAsText());
    EXPECT_EQ(ReadBytes("OUT.TXT"), "old export");

    // Second round: the dialog and the question come again, so both answers are queued afresh.
    ui.files = {target};
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(window->SaveAsText());
    EXPECT_EQ(ReadBytes("OUT.TXT"), "own text\r\nmore");
    // The backup holds what the export replaced; the older backup that stood under this name is
    // gone.
    EXPECT_EQ(ReadBytes("OUT.BAK"), "old export");

    // Two requests for two calls: after No the file dialog is not opened again within the same
    // command.
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    const FileRequest& request = ui.fileRequests[0];
    EXPECT_EQ(request.kind, FileRequest::Kind::Save);
    EXPECT_EQ(request.title, "Save As A Text File");
    EXPECT_EQ(request.filterDescription, "Text Files (*.TXT)");
    EXPECT_EQ(request.filterPattern, "*.TXT");
    // The suggested name is not taken from the window's own file, which is OWN.TXT.
    EXPECT_EQ(request.initialName, "UNTITLED.TXT");
    EXPECT_EQ(request.defaultExtension, "") << "none for an export";
    EXPECT_EQ(request.flags, 0x8804u);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "Replace Current \"" + target + "\"?");
    EXPECT_EQ(ui.boxes[0].title, "File Changed");
    EXPECT_EQ(ui.boxes[0].style, box::YesNo);

    // The window goes on with its own file and its unsaved change.
    EXPECT_EQ(window->FileName(), "OWN.TXT");
    EXPECT_TRUE(window->Editor()->IsModified());
    EXPECT_FALSE(window->IsNewFile());
    EXPECT_EQ(ReadBytes("OWN.TXT"), "own text\r\n");
}

// The new text has 3000 bytes, the old file 5000, and the limit is 1000, so the write fails
// partway. Writing straight over the old file would have cut it short.
TEST_F(TextFileWindowTest, AFailedExportLeavesTheReplacedFileWhole) {
    const std::string text(3000, 'n');
    auto window = OpenWith("OWN.TXT", text);
    const std::string old(5000, 'o');
    WriteBytes("OUT.TXT", old);
    ui.files = {"OUT.TXT"};
    ui.answers = {Answer::Yes};
    {
        // The limit lasts until the closing brace, so the checks after it run without one.
        const FileSizeLimit limit(1000); // the export cannot be written
        // The result is true although nothing was written: it says that the user went through with
        // the export, and failure is told by the box alone.
        EXPECT_TRUE(window->SaveAsText());
    }
    EXPECT_EQ(ui.texts(), (Texts{"Replace Current \"OUT.TXT\"?",
                                 "Unable to write file \"OUT.TXT\" to disk"}));
    // Compared inside EXPECT_TRUE, so that a failure does not print thousands of letters.
    EXPECT_TRUE(ReadBytes("OUT.TXT") == old) << "the chosen file is not cut short";
    EXPECT_FALSE(fs::exists("OUT.BAK"));
    // Temporary files may still be waiting for removal when SaveAsText returns, so the folder is
    // counted only after they are done.
    WaitForPendingRemovals();
    // The two entries are OWN.TXT and OUT.TXT.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::current_path()), fs::directory_iterator()),
              2) << "no temporary file is left";
}

TEST_F(TextFileWindowTest, ExportToANameWithoutExtensionBacksUpUnderItsLastThreeLettersReplaced) {
    auto window = OpenWith("OWN.TXT", "text");
    WriteBytes("notes", "previous");
    ui.files = {"notes"};
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(window->SaveAsText());
    // The last three characters give way to "BAK" whether or not they are an extension: "notes"
    // loses "tes" and becomes "noBAK", just as "OUT.TXT" becomes "OUT.BAK".
    EXPECT_EQ(ReadBytes("noBAK"), "previous");
    EXPECT_EQ(ReadBytes("notes"), "text");
}

TEST_F(TextFileWindowTest, ExportBlockedByAFolderNamedLikeTheBackupNamesIt) {
    auto window = OpenWith("OWN.TXT", "text");
    WriteBytes("OUT.TXT", "old export");
    // The folder is not empty, so neither removing it as a file nor renaming a file over it can
    // succeed.
    fs::create_directories("OUT.BAK/inside");
    ui.files = {"OUT.TXT"};
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(window->SaveAsText());
    // The old export must stay in place when it cannot be backed up first.
    EXPECT_EQ(ReadBytes("OUT.TXT"), "old export");
    ASSERT_EQ(ui.boxes.size(), 2u);
    // The first box is the question about replacing the file; this is the one after it.
    EXPECT_EQ(ui.boxes[1].text, "The backup OUT.BAK cannot be replaced, so OUT.TXT was not "
                                "written.\nMove or rename the backup, then try again.");
    EXPECT_TRUE(fs::exists("OUT.BAK/inside"));
}

TEST_F(TextFileWindowTest, ExportOfAnUntitledWindowLeavesItUntitled) {
    auto window = Open("");
    Type(*window, QStringLiteral("draft"));
    // No answer is queued, since NEW.TXT does not exist and so there is nothing to ask about.
    ui.files = {"NEW.TXT"};
    EXPECT_TRUE(window->SaveAsText());
    EXPECT_EQ(ReadBytes("NEW.TXT"), "draft");
    EXPECT_FALSE(fs::exists("NEW.BAK"));
    // Exporting does not give the window a file: it stays new and nameless, as a named window
    // keeps its own name.
    EXPECT_TRUE(window->IsNewFile());
    EXPECT_EQ(window->FileName(), "");
    EXPECT_TRUE(ui.boxes.empty());
}

// An answer to the save question, whether the window may then close, and whether the file was
// written.
struct CloseCase {
    Answer answer;
    bool closes;
    bool written;
};

class CloseQuestion : public TextFileWindowTest, public ::testing::WithParamInterface<CloseCase> {};

// CanClear says whether closing may go on. Yes saves and closes, No closes and leaves "text" on
// disk, and Cancel does neither.
TEST_P(CloseQuestion, ModifiedNamedFile) {
    const CloseCase c = GetParam();
    auto window = OpenWith("F.TXT", "text");
    Type(*window, QStringLiteral("+"));
    ui.answers = {c.answer};
    EXPECT_EQ(window->CanClear(), c.closes);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "File \"F.TXT\" has changed.  Save?");
    EXPECT_EQ(ui.boxes[0].title, "File Changed");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
    EXPECT_EQ(ReadBytes("F.TXT"), c.written ? "text+" : "text");
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         ::testing::Values(CloseCase{Answer::Yes, true, true},
                                           CloseCase{Answer::No, true, false},
                                           CloseCase{Answer::Cancel, false, false}),
                         [](const auto& info) { return test::AnswerName(info.param.answer); });

TEST_F(TextFileWindowTest, ModifiedUntitledWindowAsksAndYesGoesToTheExportDialog) {
    auto window = Open("");
    Type(*window, QStringLiteral("draft"));
    ui.answers = {Answer::Yes};
    ui.files = {std::nullopt}; // the dialog cancelled
    // Yes alone is not enough: with the file dialog cancelled nothing was saved, so the window
    // must not close.
    EXPECT_FALSE(window->CanClear());
    EXPECT_EQ(ui.texts(), Texts{"Untitled file has changed.  Save?"});
    EXPECT_EQ(ui.fileRequests.size(), 1u);

    // The list is emptied so that the last check speaks of the second window alone.
    ui.boxes.clear();
    EXPECT_TRUE(Open("")->CanClear()) << "nothing typed, nothing asked";
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextFileWindowTest, CloseQuestionIsCutTo107Characters) {
    const std::string name = std::string(120, 'n') + ".TXT";
    auto window = OpenWith(name, "x");
    Type(*window, QStringLiteral("y"));
    ui.answers = {Answer::Cancel};
    window->CanClear();
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The opening word, space and quote take 6 characters, so 101 of the 120 letters fit. The
    // closing quote and the question itself are cut off.
    EXPECT_EQ(ui.boxes[0].text, ("File \"" + name).substr(0, 107));
}

TEST_F(TextFileWindowTest, PrintUsesTheFirst31CharactersOfTheCaption) {
    RecordingPrinterProvider printers;
    TTextFileWindow window(nullptr, std::string(40, 'C'), "P.TXT");
    // The file is written after the window was made but before it is set up, which is early enough
    // because only SetupWindow reads it.
    WriteBytes("P.TXT", "first\r\n\r\nthird\r\n");
    window.SetupWindow();
    window.HandleCommand(CommandId::PrintTopic);
    EXPECT_TRUE(printers.log.has("startDoc " + std::string(31, 'C')));
    // The blank line puts no text on the page. The final "1" is not in the file; printing adds it.
    EXPECT_EQ(printers.log.textsOnPage(1), (Texts{"first", "third", "1"}));
}

// --- Search and replace -------------------------------------------------------------------

class SearchTest : public TextFileWindowTest {
protected:
    // The searches below count in bytes of this text: "one" in any letter case starts at 0, 8 and
    // 17, "two" at 4, 12 and 21.
    void SetUp() override { window = OpenWith("S.TXT", "One two one TWO\r\none two"); }

    // Queues the Find dialog filled with `text`.
    void FindAnswer(const QString& text, bool caseSensitive = false) {
        // The values are copied into the lambda, as the dialog opens only when a later command
        // runs.
        ui.dialogs.push_back([=](QDialog* d) {
            auto* find = dynamic_cast<FindDialog*>(d);
            EXPECT_NE(find, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Search"));
            find->TextField()->setText(text);
            find->CaseBox()->setChecked(caseSensitive);
            // No button is clicked: the filled fields and this result stand for pressing OK.
            return int(QDialog::Accepted);
        });
    }
    // `all` goes on after the first replacement, and `prompt` asks before each one.
    void ReplaceAnswer(const QString& text, const QString& with, bool all, bool prompt) {
        ui.dialogs.push_back([=](QDialog* d) {
            auto* replace = dynamic_cast<ReplaceDialog*>(d);
            EXPECT_NE(replace, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Replace"));
            replace->TextField()->setText(text);
            replace->ReplaceField()->setText(with);
            replace->AllBox()->setChecked(all);
            replace->PromptBox()->setChecked(prompt);
            return int(QDialog::Accepted);
        });
    }
    // After a find, the caret byte is the start of the selected match and not its end, which the
    // tests rely on.
    std::size_t SelectionStart() const { return window->Editor()->CaretByte(); }
    QString Selected() const { return window->Editor()->textCursor().selectedText(); }

    std::unique_ptr<TTextFileWindow> window;
};

TEST_F(SearchTest, FindSelectsTheNextOccurrenceAndNextRepeatsIt) {
    FindAnswer(QStringLiteral("two"));
    window->HandleCommand(CommandId::EditFind);
    EXPECT_EQ(Selected(), QStringLiteral("two"));
    EXPECT_EQ(SelectionStart(), 4u);
    window->HandleCommand(CommandId::EditFindNext);
    EXPECT_EQ(Selected(), QStringLiteral("TWO")) << "letter case does not count";
    window->HandleCommand(CommandId::EditFindNext);
    // The carriage return and line feed count as two bytes, which puts the last match at 21.
    EXPECT_EQ(SelectionStart(), 21u) << "on the second line";
    // The search does not start over from the top: with no match after the third, it reports an
    // error.
    window->HandleCommand(CommandId::EditFindNext);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Find error");
    EXPECT_EQ(ui.boxes[0].text, "\"two\" not found.");
    EXPECT_EQ(ui.boxes[0].style, box::Error);
}

TEST_F(SearchTest, CaseSensitiveSearchAndTheCutSearchTextInTheMessage) {
    FindAnswer(QStringLiteral("TWO"), true);
    window->Find();
    // The match at 4 is passed over because its letters are small.
    EXPECT_EQ(SelectionStart(), 12u);
    const QString longText(70, QLatin1Char('z'));
    FindAnswer(longText);
    window->Find();
    // The message quotes 60 of the 70 letters; the stored search text checked below keeps them
    // all.
    EXPECT_EQ(ui.texts(), Texts{"\"" + std::string(60, 'z') + "\" not found."});
    ui.dialogs.push_back([](QDialog*) { return int(QDialog::Rejected); });
    window->Find();
    EXPECT_EQ(window->Search().text, std::string(70, 'z')) << "Cancel keeps the settings";
}

TEST_F(SearchTest, NextWithNothingToRepeatAsksWhatToFind) {
    FindAnswer(QStringLiteral("one"));
    // No search was made in this window yet, so Next has to open the dialog, and the queued answer
    // is used.
    window->FindNext();
    EXPECT_EQ(ui.dialogsRun, 1);
    EXPECT_EQ(Selected(), QStringLiteral("One")) << "found from the caret on, letter case aside";
}

TEST_F(SearchTest, ReplaceAllWithoutPromptEndsSilently) {
    ReplaceAnswer(QStringLiteral("one"), QStringLiteral("1"), true, false);
    window->HandleCommand(CommandId::EditReplace);
    EXPECT_EQ(window->Editor()->Text(), "1 two 1 TWO\r\n1 two");
    // Without prompting, running out of matches brings no message, while the prompted replacement
    // ends with "not found".
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(window->Editor()->IsModified());
}

// One Undo takes back every replacement of the command, and only those: the typing before
// it stays.
TEST_F(SearchTest, OneUndoTakesBackAWholeReplaceAll) {
    const std::string typed = "Typed One two one TWO\r\none two";
    // Both ways of replacing must form a single undo step, including the one interrupted by
    // questions.
    for (const bool prompt : {false, true}) {
        window->Editor()->SetText("One two one TWO\r\none two");
        window->Editor()->moveCursor(QTextCursor::Start);
        // This edit comes before the command and must remain after the undo.
        window->Editor()->insertPlainText(QStringLiteral("Typed "));
        ReplaceAnswer(QStringLiteral("one"), QStringLiteral("1"), true, prompt);
        // These are needed in the round with prompting, one for each of the three matches.
        ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        window->Replace();
        EXPECT_EQ(window->Editor()->Text(), "Typed 1 two 1 TWO\r\n1 two") << prompt;
        window->HandleCommand(CommandId::EditUndo);
        EXPECT_EQ(window->Editor()->Text(), typed) << prompt;
    }
}

TEST_F(SearchTest, ReplaceOnceReplacesOnlyTheNextOccurrence) {
    ReplaceAnswer(QStringLiteral("two"), QStringLiteral("2"), false, false);
    window->Replace();
    EXPECT_EQ(window->Editor()->Text(), "One 2 one TWO\r\none two");
    // Next repeats the last command in full, so after a replacement it replaces the following
    // match instead of just selecting it.
    window->FindNext();
    EXPECT_EQ(window->Editor()->Text(), "One 2 one 2\r\none two") << "Next replaces again";
}

TEST_F(SearchTest, PromptedReplaceAskAboutEachOccurrence) {
    ReplaceAnswer(QStringLiteral("two"), QStringLiteral("2"), true, true);
    // The match at 4 is kept and the two after it are replaced.
    ui.answers = {Answer::No, Answer::Yes, Answer::Yes};
    window->Replace();
    EXPECT_EQ(window->Editor()->Text(), "One two one 2\r\none 2");
    // Three questions, and then the message that no further match was found.
    ASSERT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.boxes[0].text, "Replace this occurrence?");
    EXPECT_EQ(ui.boxes[0].title, "Search/Replace");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
    EXPECT_EQ(ui.boxes[3].text, "\"two\" not found.");

    ReplaceAnswer(QStringLiteral("one"), QStringLiteral("1"), true, true);
    ui.boxes.clear();
    ui.answers = {Answer::Cancel};
    // The first command left the caret further down, and the search runs from the caret on.
    window->Editor()->moveCursor(QTextCursor::Start);
    window->Replace();
    EXPECT_EQ(ui.boxes.size(), 1u) << "Cancel ends the command";
    EXPECT_EQ(window->Editor()->Text(), "One two one 2\r\none 2");
}

} // namespace
} // namespace lfb::test
