// Notebooks in UTF-8 in the windows: typing what Windows-1252 lacks offers to convert the
// notebook (once), the editors, the list and the search follow the notebook's encoding, and
// Save Leafbook As can choose the Unicode notebook.
#include "EditingFixture.h"
#include "TextSamples.h"
#include "recovery/WorkAreaRecord.h"
#include "store/NotebookConversion.h"
#include "store/StoredNotebook.h"

#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QStatusBar>

namespace lfb::test {
namespace {

// The bytes of a notebook file of `version` holding `topics` as they are given.
std::string NotebookBytesOf(int version, const Topics& topics) {
    // After the version come, for each topic, the length of the name, the name, two fixed words,
    // the length of the text and the text, with nothing between topics. A topic "T" with the text
    // "x" takes 10 bytes: four words and two characters.
    std::string bytes;
    // Writes 16 bits, the low byte first. Names and texts must stay below 65536 bytes, because
    // higher bits of a length are dropped.
    const auto word = [&](std::size_t w) {
        bytes += static_cast<char>(w & 0xff);
        bytes += static_cast<char>(w >> 8);
    };
    word(static_cast<std::size_t>(version));
    for (const auto& [name, text] : topics) {
        word(name.size());
        bytes += name;
        word(0);
        word(1);
        word(text.size());
        bytes += text;
    }
    return bytes;
}

// Adds what the tests need to look at the result from outside: the version in the file, a save
// that answers the editor's question, and the message in the status bar.
class UnicodeNotebookTest : public EditingTest {
protected:
    // The notebook file's version word.
    static int VersionOf(const std::string& path) {
        const std::string bytes = ReadBytes(path);
        // The bytes go through unsigned char, because a plain char of 0x80 or more could be
        // negative and would fill the upper bits of the result. The bytes 56 23 give 0x2356, which
        // is 9046. A file of fewer than two bytes gives -1.
        return bytes.size() < 2 ? -1
                                : static_cast<unsigned char>(bytes[0]) |
                                      (static_cast<unsigned char>(bytes[1]) << 8);
    }
    // Saves the notebook under its own name (its editors close, saving their texts).
    void SaveNotebook(TOrganizer* organizer) {
        // The Organizer is activated so that the command reaches it and not an editor. One Yes is
        // added behind the answers already queued, which suits one modified editor.
        organizer->ActivateChild();
        ui.answers.push_back(Answer::Yes); // "save the topic?"
        ASSERT_TRUE(Run(CommandId::SaveLeafbook));
    }
    QString Status() const { return frame->statusBar()->currentMessage(); }
};

enum class Way { Key, Paste, InputMethod };

// Puts the text at the end in one step, whichever way is chosen, so a character of several UTF-16
// units is not broken up. The caller queues its answers first, because a question may come up
// during the call.
void Enter(TTopicEdit* edit, const QString& text, Way way) {
    edit->moveCursor(QTextCursor::End);
    if (way == Way::Key) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
    } else if (way == Way::Paste) {
        QApplication::clipboard()->setText(text);
        edit->paste();
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
}

TEST_F(UnicodeNotebookTest, TypingWhatWindows1252LacksConvertsTheNotebookAfterAYes) {
    for (const Way way : {Way::Key, Way::Paste, Way::InputMethod}) {
        for (const TextSample& s : kTextSamples) {
            // Characters the table has would go in without a question, so those samples say
            // nothing about converting.
            if (s.windows1252)
                continue;
            SCOPED_TRACE(std::string(s.label) + " way " + std::to_string(int(way)));
            // The label and the way make a file name of its own for each case, so the version read
            // below cannot come from an earlier round.
            const std::string path = std::string(s.label) + std::to_string(int(way)) + ".LFB";
            TOrganizer* organizer = OpenBook({{"Caf\xE9", "d\xE9j\xE0 "}}, path);
            ASSERT_NE(organizer, nullptr);
            TTopicEditor* editor = Edit(organizer, "Caf\xE9");
            ASSERT_NE(editor, nullptr);
            // Leaves only what the typing causes, so the count of one means exactly one question.
            ui.boxes.clear();
            ui.answers.push_back(Answer::Yes);
            Enter(editor->Editor(), QString::fromUtf8(s.utf8), way);
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].title, "Convert to Unicode");
            EXPECT_NE(ui.boxes[0].text.find(CodePointName(s.outside)), std::string::npos);
            // After the Yes both the notebook and the open editor are in UTF-8; an editor left
            // behind would hand bytes of the old encoding to a Unicode notebook.
            EXPECT_EQ(organizer->Book().encoding, TextEncoding::Utf8);
            EXPECT_EQ(editor->Editor()->Encoding(), TextEncoding::Utf8);
            // The name and the text already there are the same characters in UTF-8.
            EXPECT_EQ(organizer->TopicList()->NameAt(0), "Caf\xC3\xA9");
            // The character that raised the question is inserted after the conversion, so the user
            // does not have to type it again. It stands on the line after the stored text.
            EXPECT_EQ(editor->Editor()->toPlainText(),
                      QString::fromUtf8("d\xC3\xA9j\xC3\xA0 \n") + QString::fromUtf8(s.utf8));
            SaveNotebook(organizer);
            EXPECT_EQ(VersionOf(path), kNotebookVersionUtf8);
            // Reads the saved file back without any window, so the check does not depend on what
            // the editor or the list still holds in memory.
            StoredNotebook stored;
            ASSERT_TRUE(stored.Open(path));
            ASSERT_EQ(stored.Topics().size(), 1u);
            std::string text;
            ASSERT_TRUE(stored.ReadRecordText(stored.Topics()[0], text));
            EXPECT_EQ(text, std::string("d\xC3\xA9j\xC3\xA0 \n") + s.utf8 + "\r\n");
            // Closes the notebook before the next round, which opens another under a new name.
            frame->CloseChildren();
            Settle();
        }
    }
}

TEST_F(UnicodeNotebookTest, DeclinedTheCharacterIsLeftOutTheStatusSaysWhyAndNothingIsAskedAgain) {
    TOrganizer* organizer = OpenBook({{"A", "a"}, {"B", "b"}});
    TTopicEditor* a = Edit(organizer, "A");
    ui.boxes.clear();
    ui.answers.push_back(Answer::No);
    Enter(a->Editor(), QString::fromUtf8("\xC5\x81"), Way::Key);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("which has no character '\xC5\x81' (U+0141).\n"),
              std::string::npos)
        << ui.boxes[0].text;
    // After a No the text is as it was and not marked as modified, so closing the editor will not
    // ask about it.
    EXPECT_EQ(a->Editor()->Text(), "a\r\n");
    EXPECT_FALSE(a->Editor()->IsModified());
    EXPECT_EQ(organizer->Book().encoding, TextEncoding::Windows1252);
    EXPECT_TRUE(Status().contains(QString::fromUtf8("'\xC5\x81' (U+0141) not inserted")))
        << Status().toStdString();
    // Another character, in another editor of the notebook: no second question.
    TTopicEditor* b = Edit(organizer, "B");
    Enter(b->Editor(), QString::fromUtf8("\xE6\x97\xA5"), Way::Paste);
    // The count is still one although this is another editor and another character: the No holds
    // for the notebook, not for the editor in which it was given. The status bar names the
    // character instead.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(b->Editor()->Text(), "b\r\n");
    EXPECT_TRUE(Status().contains(QStringLiteral("U+65E5"))) << Status().toStdString();
    // One that would show as nothing is named by its number alone.
    Enter(b->Editor(), QString::fromUtf8("\xE2\x80\x8B"), Way::Key);
    // The message has to begin with the number, with no quoted character before it, since a pair
    // of quotes around nothing would tell the reader little.
    EXPECT_TRUE(Status().startsWith(QStringLiteral("U+200B not inserted")))
        << Status().toStdString();
    // What Windows-1252 has still goes in.
    Enter(b->Editor(), QString::fromUtf8("\xE2\x82\xAC"), Way::Key);
    // Stored as the single byte 80, so the notebook is still in Windows-1252 and a refusal does
    // not stop ordinary typing.
    EXPECT_EQ(b->Editor()->Text(), "b\r\n\x80");
}

TEST_F(UnicodeNotebookTest, ConvertingTellsEveryOpenEditorOfTheNotebookAndItsRecord) {
    TOrganizer* organizer = OpenBook({{"A", "a"}, {"B\xE9", "b"}});
    TTopicEditor* a = Edit(organizer, "A");
    TTopicEditor* b = Edit(organizer, "B\xE9");
    Enter(b->Editor(), QString::fromUtf8("\xC3\xA9"), Way::Key); // unsaved, Windows-1252
    // Queued after typing into B, because that character is in the table and raises no question.
    // The next one, typed into A, does.
    ui.answers.push_back(Answer::Yes);
    Enter(a->Editor(), QString::fromUtf8("\xCE\x91"), Way::Key);
    EXPECT_EQ(b->Editor()->Encoding(), TextEncoding::Utf8);
    // B's unsaved character was held as the byte E9 and now reads as C3 A9. The conversion has to
    // take the text from the open control, since the work file does not have this character yet.
    EXPECT_EQ(b->Editor()->Text(), "b\r\n\xC3\xA9");
    EXPECT_EQ(a->Editor()->Text(), "a\r\n\xCE\x91");
    // The editor knows its topic by the new spelling: its settings go to the right topic.
    EXPECT_EQ(b->TopicName(), "B\xC3\xA9");
    // The setting is filed under the editor's topic name. With the old spelling, the byte E9, the
    // lookup below would not find it under the converted name.
    b->ToggleWordWrap();
    EXPECT_EQ(organizer->Book().topics.GetTopicFlags("B\xC3\xA9").value().wordWrap, 1);
    // The record in the work directory has to follow the conversion too, because it states the
    // encoding of the work files beside it.
    const std::optional<WorkAreaRecord> record = ReadWorkAreaRecord(organizer->WorkDir());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->encoding, TextEncoding::Utf8);
}

TEST_F(UnicodeNotebookTest, AUtf8NotebookShowsItsNamesAndTextsAndTakesAnyCharacter) {
    const std::string path = "U.LFB";
    // The file is written by hand, so the test depends on the reading side alone and not on a
    // conversion made before.
    WriteBytes(path, NotebookBytesOf(kNotebookVersionUtf8,
                                           {{"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xE6\x97\xA5\n"}}));
    TOrganizer* organizer = OpenNotebook(path);
    ASSERT_NE(organizer, nullptr);
    EXPECT_EQ(organizer->Book().encoding, TextEncoding::Utf8);
    EXPECT_EQ(organizer->TopicList()->model()->index(0, 0).data().toString(),
              QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA"));
    TTopicEditor* editor = Edit(organizer, "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Editor()->toPlainText(), QString::fromUtf8("\xE6\x97\xA5\n"));
    // Three bytes for the character and two for the line end. In the document the same text is
    // only two positions long.
    EXPECT_EQ(editor->Editor()->ByteLength(), 5u);
    ui.boxes.clear();
    Enter(editor->Editor(), QString::fromUtf8("\xF0\x9F\x98\x80"), Way::Key);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(editor->Editor()->Text(), "\xE6\x97\xA5\r\n\xF0\x9F\x98\x80");
    // The emoji adds four bytes to the five. The caret is at the end, so its byte offset equals
    // the length, while its document position is 4: one, one for the break, and a surrogate pair.
    EXPECT_EQ(editor->Editor()->ByteLength(), 9u);
    EXPECT_EQ(editor->Editor()->CaretByte(), 9u);
    SaveNotebook(organizer);
    EXPECT_EQ(VersionOf(path), kNotebookVersionUtf8);
}

TEST_F(UnicodeNotebookTest, TheEditorsLimitIsInBytesAndACharacterIsNeverSplit) {
    const std::string path = "U.LFB";
    WriteBytes(path, NotebookBytesOf(kNotebookVersionUtf8, {{"T", "x"}}));
    TOrganizer* organizer = OpenNotebook(path);
    TTopicEditor* editor = Edit(organizer, "T");
    TTopicEdit* edit = editor->Editor();
    // The text is the one byte "x", so the limit becomes 6. The limit is taken from the length to
    // keep the sum right whatever the control starts with.
    edit->SetLimit(edit->ByteLength() + 5); // "x" and five more bytes
    Enter(edit, QString::fromUtf8("\xE6\x97\xA5\xE6\x97\xA5"), Way::Paste);
    // The first character brings the text to 4 bytes, and the second would make it 7. It is left
    // out whole, because a part of it would not be valid UTF-8.
    EXPECT_EQ(edit->Text(), "x\xE6\x97\xA5"); // the second would not fit whole
    Enter(edit, QString::fromUtf8("\xF0\x9F\x98\x80"), Way::Key);
    EXPECT_EQ(edit->Text(), "x\xE6\x97\xA5"); // four bytes, two left
    Enter(edit, QString::fromUtf8("\xC3\xA9"), Way::Key);
    // Two bytes bring the text to exactly 6, so the limit itself may be reached.
    EXPECT_EQ(edit->Text(), "x\xE6\x97\xA5\xC3\xA9");
}

TEST_F(UnicodeNotebookTest, FindInAUtf8TopicFindsWhatWasTyped) {
    const std::string path = "U.LFB";
    WriteBytes(path, NotebookBytesOf(kNotebookVersionUtf8,
                                           {{"T", "a \xE6\x97\xA5\xE6\x9C\xAC b\n"}}));
    TOrganizer* organizer = OpenNotebook(path);
    TTopicEditor* editor = Edit(organizer, "T");
    // The search text is given as bytes in the notebook's encoding, and the match has to come back
    // as a selection in characters.
    editor->SetSearchText("\xE6\x9C\xAC", false);
    editor->FindNext();
    EXPECT_EQ(editor->Editor()->textCursor().selectedText(), QString::fromUtf8("\xE6\x9C\xAC"));
    // A place given in bytes (Find in Topics, the link lists) is found in characters.
    editor->SelectPlace(0, 2, 6);
    EXPECT_EQ(editor->Editor()->textCursor().selectedText(),
              QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST_F(UnicodeNotebookTest, SaveAsUnicodeWritesVersion9046AndBackRefusesWhatItCannotHold) {
    TOrganizer* organizer = OpenBook({{"Caf\xE9", "na\xEFve\n"}});
    ui.files.push_back(std::string("U.LFB"));
    // The index 1 picks the added Unicode type in the dialog; 0 is the usual one. The choice of
    // type is what starts the conversion, since both use the same file ending.
    ui.fileTypes.push_back(1);
    ASSERT_TRUE(Run(CommandId::SaveLeafbookAs));
    ASSERT_FALSE(ui.fileRequests.empty());
    EXPECT_EQ(ui.fileRequests.back().otherTypes,
              std::vector<std::string>{"Unicode (UTF-8) Leafbook Files (*.LFB)"});
    // The dialog started on type 0 because the notebook was still in Windows-1252 when it was
    // opened.
    EXPECT_EQ(ui.fileRequests.back().type, 0);
    EXPECT_EQ(VersionOf("U.LFB"), kNotebookVersionUtf8);
    EXPECT_EQ(organizer->TopicList()->NameAt(0), "Caf\xC3\xA9");

    // Offered as Unicode from now on; the first type converts back.
    TTopicEditor* editor = Edit(organizer, "Caf\xC3\xA9");
    // No answer is left in the queue: the notebook takes this character as it is, so nothing may
    // be asked.
    ui.answers.clear();
    Enter(editor->Editor(), QString::fromUtf8("\xE6\x97\xA5"), Way::Key); // no question
    EXPECT_TRUE(ui.boxes.empty());
    organizer->ActivateChild();
    ui.boxes.clear();
    ui.answers.push_back(Answer::Yes); // save the topic
    ui.files.push_back(std::string("A.LFB"));
    ui.fileTypes.push_back(0);
    Run(CommandId::SaveLeafbookAs);
    // The dialog now starts on the Unicode type, so saving again without a choice keeps the
    // encoding.
    EXPECT_EQ(ui.fileRequests.back().type, 1);
    // The first box is the question about the modified topic, the second the refusal. The typed
    // text has to be saved first, or the check would not see the character that stands in the way.
    ASSERT_EQ(ui.boxes.size(), 2u) << ui.texts().size();
    EXPECT_EQ(ui.boxes[1].text, "Topic 'Caf\xC3\xA9' holds the character U+65E5, which Windows-1252 "
                                "does not have.\nThe notebook was not converted.");
    // The refusal comes before anything is written: no file appears under the new name, and the
    // open notebook stays in UTF-8.
    EXPECT_FALSE(std::filesystem::exists("A.LFB"));
    EXPECT_EQ(organizer->Book().encoding, TextEncoding::Utf8);
}

TEST_F(UnicodeNotebookTest, SaveAsTheFirstTypeConvertsAUtf8NotebookBack) {
    const std::string path = "U.LFB";
    // The name and the text use characters outside ASCII that Windows-1252 does have, so the way
    // back succeeds, unlike in the test before.
    WriteBytes(path, NotebookBytesOf(kNotebookVersionUtf8, {{"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC\n"}}));
    TOrganizer* organizer = OpenNotebook(path);
    ui.files.push_back(std::string("A.LFB"));
    ui.fileTypes.push_back(0);
    ASSERT_TRUE(Run(CommandId::SaveLeafbookAs));
    EXPECT_EQ(VersionOf("A.LFB"), kNotebookVersion);
    // The name shrinks from five bytes to three, while the list still shows the same characters,
    // so the list has to decode with the new encoding.
    EXPECT_EQ(organizer->TopicList()->NameAt(0), "\xE9t\xE9");
    EXPECT_EQ(organizer->TopicList()->model()->index(0, 0).data().toString(),
              QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
}

} // namespace
} // namespace lfb::test
