// The edit control: bytes in and out through the Windows-1252 table, CR LF line ends, the
// size limit, auto indent on Enter, and the double click.
#include "editing/TopicEdit.h"
#include "CaseName.h"
#include "EditingFixture.h"
#include "ScriptedUi.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>

namespace lfb::test {
namespace {

// Builds a fresh control for each test, without a parent, and shows it at 400 by 200 pixels, so
// that keys, caret rectangles and clicks meet a laid out widget. The tests start with auto indent
// on: the test of Enter in the middle of a line relies on it without setting it.
class TopicEditTest : public ::testing::Test {
protected:
    TopicEditTest() : edit(nullptr, true, false) {
        edit.resize(400, 200);
        edit.show();
    }

    // Puts the caret at the end of line `line` (0-based).
    void CaretAtEndOfLine(int line) {
        // A cursor made from a block stands at its start; EndOfBlock then moves it to just before
        // the line's break. The line has to exist, because findBlockByNumber gives an invalid
        // block for a number past the last line.
        QTextCursor cursor(edit.document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
    }

    TTopicEdit edit;
};

TEST_F(TopicEditTest, EveryByteComesBackAsItWasRead) {
    std::string bytes;
    // The loop starts at 1 because SetText ends the text at a zero byte, as the next test shows.
    // CR and LF are left out because lone ones would come back as CR LF and spoil the comparison.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.push_back(static_cast<char>(b));
    // The line ends are CR LF already, so they come back unchanged. The bytes 81, 8D, 8F, 90 and
    // 9D have no character in Windows-1252, and A0 is the non-breaking space, which
    // QTextDocument's own plain text turns into an ordinary blank.
    bytes += "\r\nsecond line\xA0\x81\x8D\x8F\x90\x9D\r\n";
    edit.SetText(bytes);
    EXPECT_EQ(edit.Text(), bytes);
    // A line break is one position in the document but counts as two bytes here, so the length
    // agrees with Text().
    EXPECT_EQ(edit.ByteLength(), bytes.size());
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(edit.textCursor().position(), 0);
    // The undefined bytes show as the control characters of the same number.
    EXPECT_TRUE(edit.toPlainText().contains(QChar(0x81)));
    EXPECT_TRUE(edit.toPlainText().contains(QChar(0x20AC))) << "0x80 is the euro sign";
}

TEST_F(TopicEditTest, LinesEndInCrLfWhateverEndedThemInTheFile) {
    // LF, CR CR LF, a lone CR and CR LF each make one line end: four ends, hence five blocks. Were
    // CR CR LF read as two ends, an empty line would stand between "b" and "c".
    edit.SetText("a\nb\r\r\nc\rd\r\ne");
    EXPECT_EQ(edit.Text(), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(edit.document()->blockCount(), 5);
    // The length 8 is given because a string made from the bare literal would stop at the zero by
    // itself, and SetText would not be tested. The three bytes before the zero are kept.
    edit.SetText(std::string("cut\0here", 8));
    EXPECT_EQ(edit.Text(), "cut");
}

TEST_F(TopicEditTest, CaretByteCountsLineEndsAsTwo) {
    edit.SetText("ab\r\ncd");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(4); // before "d"
    edit.setTextCursor(cursor);
    // The positions are a 0, b 1, the break 2, c 3 and d 4. The break counts as two bytes, so
    // position 4 becomes byte 5, which is also the index of "d" in Text().
    EXPECT_EQ(edit.CaretByte(), 5u);
    EXPECT_EQ(edit.Text()[edit.CaretByte()], 'd');
}

TEST_F(TopicEditTest, TypingStopsAtTheLimit) {
    // One byte is left free. Enter needs two and is refused, "a" takes the last byte, and "b"
    // finds the control full.
    edit.SetText(std::string(kMaxEditBytes - 1, 'x'));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.ByteLength(), kMaxEditBytes - 1) << "a line end needs two bytes";
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.ByteLength(), kMaxEditBytes);
    EXPECT_EQ(edit.Text().back(), 'a');
    EXPECT_TRUE(edit.IsModified());
}

// Typed, pasted or committed by an input method, a character Windows-1252 has is stored as
// its byte; any other is not inserted at all (no '?'), and a box names it.
TEST_F(TopicEditTest, CharactersOutsideTheTableAreNotInsertedAndABoxNamesThem) {
    struct Case {
        const char* label;
        const char* utf8;
        const char* stored;        // nullptr: refused
        const char* named = "";    // how the box names the character
    };
    const Case cases[] = {
        {"ascii", "a", "a"},
        {"letter", "\xC3\xA9", "\xE9"},                                         // é
        {"euro", "\xE2\x82\xAC", "\x80"},                                       // €
        {"low quote", "\xE2\x80\x9E", "\x84"},                                  // „
        {"polish", "\xC5\x81", nullptr, "'\xC5\x81' (U+0141)"},                 // Ł
        {"greek", "\xCE\x91", nullptr, "'\xCE\x91' (U+0391)"},                  // Α
        {"cjk", "\xE6\x97\xA5", nullptr, "'\xE6\x97\xA5' (U+65E5)"},            // 日
        {"emoji", "\xF0\x9F\x98\x80", nullptr, "'\xF0\x9F\x98\x80' (U+1F600)"}, // a surrogate pair
        // e and a combining acute: the mark on a dotted circle
        {"combining", "e\xCC\x81", nullptr, "'\xE2\x97\x8C\xCC\x81' (U+0301)"},
        {"zero width space", "\xE2\x80\x8B", nullptr, "U+200B"}, // shows as nothing
    };
    // The same text arrives by three separate Qt routes, so the check has to cover them all; a
    // filter on key events alone would let a paste or a commit through.
    enum class Way { Key, Paste, InputMethod };
    for (const Way way : {Way::Key, Way::Paste, Way::InputMethod}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " way " + std::to_string(int(way)));
            // A new ScriptedUi for each case starts with no boxes, so the counts below concern
            // this case alone.
            ScriptedUi ui;
            edit.SetText("<>");
            QTextCursor cursor = edit.textCursor();
            // The caret stands between the two brackets, where an inserted character or a
            // substitute for it would show in the text.
            cursor.setPosition(1);
            edit.setTextCursor(cursor);
            const QString text = QString::fromUtf8(c.utf8);
            if (way == Way::Key) {
                // The key code says nothing, so the control has to go by the event's text. This
                // also lets one event carry several UTF-16 units, as the emoji and the combining
                // case need.
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, text, Qt::NoModifier);
            } else if (way == Way::Paste) {
                QApplication::clipboard()->setText(text);
                edit.paste();
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(&edit, &commit);
            }
            if (c.stored) {
                EXPECT_EQ(edit.Text(), std::string("<") + c.stored + ">");
                EXPECT_TRUE(ui.boxes.empty());
                continue;
            }
            // In the combining case even the plain "e", which the table has, stays out: the text
            // is taken or refused as a whole. The refusal must not mark the text as modified
            // either.
            EXPECT_EQ(edit.Text(), "<>");
            EXPECT_FALSE(edit.IsModified());
            ASSERT_EQ(ui.boxes.size(), 1u);
            // The full stop and the line feed belong to the searched text, so the name must end
            // there. For the zero width space this shows that the number stands alone, without
            // quotes.
            EXPECT_NE(
                ui.boxes[0].text.find(std::string("which has no character ") + c.named + ".\n"),
                std::string::npos)
                << ui.boxes[0].text;
            EXPECT_EQ(ui.boxes[0].owner, &edit);
        }
    }
}

TEST_F(TopicEditTest, APasteWithOneCharacterOutsideTheTableIsRefusedWhole) {
    ScriptedUi ui;
    edit.SetText("");
    // The literal is split before the "d" because a hex escape would take it as one more digit.
    // Two characters here, U+0141 and U+017A, are outside the table, and still one box is
    // expected.
    QApplication::clipboard()->setText(QString::fromUtf8("caf\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA"));
    edit.paste();
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(ui.texts().size(), 1u);
}

TEST_F(TopicEditTest, PasteKeepsWhatFitsWithItsLineEnds) {
    edit.SetText("");
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree"));
    // With 12 bytes, "one" and "two" take five each with their CR LF, the bare LF after "two"
    // included, and two bytes are left for "th". The limit counts the line ends as they are
    // stored, not as they came from the clipboard.
    edit.SetLimit(12);
    edit.paste();
    EXPECT_EQ(edit.Text(), "one\r\ntwo\r\nth");
    EXPECT_FALSE(edit.ReplaceSelection("x")) << "full";
    edit.selectAll();
    // Replacing counts the selection as freed: the 12 selected bytes go, and the 9 new ones fit,
    // although the control was full a moment before.
    EXPECT_TRUE(edit.ReplaceSelection("[~JUMP x]"));
    EXPECT_EQ(edit.Text(), "[~JUMP x]");
}

TEST_F(TopicEditTest, APasteCutAtTheLimitKeepsEachLetterWithItsMarks) {
    // The encoding is set before the text and the limit, since it decides how many bytes a
    // character takes.
    edit.SetEncoding(TextEncoding::Utf8);
    edit.SetText("");
    edit.SetLimit(4); // "ab", "e" and no room for the mark of "é"
    QApplication::clipboard()->setText(QString::fromUtf8("abe\xCC\x81" "c"));
    edit.paste();
    // "ab" takes two bytes and "e" a third, but its mark needs two more, which makes five. The
    // letter goes with its mark, and "c" is not taken in its place, though it would fit.
    EXPECT_EQ(edit.Text(), "ab");
}

// Both texts begin with "x" in the cases below, so a Backspace that takes too much shows as well
// as one that takes too little.
struct BackspaceCase {
    const char* name;
    std::string before; // UTF-8, the caret at its end
    std::string after;
};

// Four emoji held together by three zero width joiners (U+200D): 25 bytes in UTF-8 and 11 UTF-16
// units, which one Backspace has to remove.
const std::string kJoinedFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                                  "\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6";

class Backspace : public TopicEditTest, public ::testing::WithParamInterface<BackspaceCase> {};

// An emoji of several characters goes whole, as it came; a letter's marks one at a time.
TEST_P(Backspace, TakesTheEmojiWholeAndAMarkAlone) {
    const BackspaceCase& c = GetParam();
    edit.SetEncoding(TextEncoding::Utf8);
    // The line before the tested one must keep its text and its CR LF, so the deletion may not
    // reach over the break.
    edit.SetText("first line\r\n" + c.before);
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), "first line\r\n" + c.after);
    // One undo must bring the whole sequence back, so a deletion of several characters has to be a
    // single undo step.
    edit.undo();
    EXPECT_EQ(edit.Text(), "first line\r\n" + c.before);
}

// The first six cases are emoji built in different ways: joined, paired, with a skin tone, with a
// selector, as a keycap, and alone. The mark and the Devanagari sign are the counter cases, where
// the base letter stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, Backspace,
    ::testing::Values(
        BackspaceCase{"JoinedPeople", "x" + kJoinedFamily, "x"},
        BackspaceCase{"FlagPair", "x\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "x"},
        BackspaceCase{"SkinTone", "x\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "x"},
        BackspaceCase{"PresentationSelector", "x\xE2\x9D\xA4\xEF\xB8\x8F", "x"},
        BackspaceCase{"Keycap", "x1\xEF\xB8\x8F\xE2\x83\xA3", "x"},
        BackspaceCase{"OneEmoji", "x\xF0\x9F\x98\x80", "x"},
        BackspaceCase{"CombiningMark", "xe\xCC\x81", "xe"},
        BackspaceCase{"DevanagariVowelSign", "x\xE0\xA4\x95\xE0\xA4\xBF", "x\xE0\xA4\x95"},
        BackspaceCase{"PlainLetter", "xy", "x"}),
    test::NamedBy(&BackspaceCase::name));

TEST_F(TopicEditTest, CopyKeepsNonBreakingSpacesAndGivesPlainLineEnds) {
    edit.SetText("a\xA0"
                 "b\r\nc");
    edit.selectAll();
    edit.copy();
    // The byte A0 must reach the clipboard as U+00A0. Qt's plain text of a selection would make it
    // an ordinary blank, so the control's copy has to differ there. The stored CR LF becomes a
    // single LF.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("a\xC2\xA0"
                                                                   "b\nc"));
}

struct IndentCase {
    const char* what;
    std::string line;
    bool autoIndent;
    std::string newLine; // what the line after the break holds
};

class AutoIndent : public TopicEditTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(AutoIndent, EnterAtTheEndOfTheLine) {
    const IndentCase& c = GetParam();
    edit.SetAutoIndent(c.autoIndent);
    // The first line has no indentation, so the blanks on the new line can only come from the line
    // the caret is on.
    edit.SetText("first\r\n" + c.line);
    CaretAtEndOfLine(1);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.Text(), "first\r\n" + c.line + "\r\n" + c.newLine) << c.what;
    EXPECT_EQ(edit.textCursor().block().blockNumber(), 2) << c.what;
}

// A line of blanks alone hands on no indentation. The length matters too: a line of 254 characters
// (one blank and 253 letters) still passes its blank on, and one of 255 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoIndent,
    ::testing::Values(IndentCase{"two blanks and a tab", "  \ttext", true, "  \t"},
                      IndentCase{"no indentation", "text", true, ""},
                      IndentCase{"blanks only", "    ", true, ""},
                      IndentCase{"254 characters", " " + std::string(253, 'x'), true, " "},
                      IndentCase{"255 characters", " " + std::string(254, 'x'), true, ""},
                      IndentCase{"auto indent off", "  \ttext", false, ""}),
    test::NamedBy(&IndentCase::what));

TEST_F(TopicEditTest, EnterInTheMiddleRepeatsTheWholeLinesIndentAndReplacesTheSelection) {
    edit.SetText("\tab cd");
    QTextCursor cursor = edit.textCursor();
    // The positions are the tab 0, a 1, b 2, the blank 3 and c 4, so 3 to 4 selects the blank.
    // Enter replaces it with a break and repeats the tab, although the caret was not at the end of
    // the line.
    cursor.setPosition(3);
    cursor.setPosition(4, QTextCursor::KeepAnchor); // the blank
    edit.setTextCursor(cursor);
    // With Shift, QTextEdit would put in a line separator (U+2028) instead of a new block; here it
    // must act like plain Enter.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(edit.Text(), "\tab\r\n\tcd");
}

TEST_F(TopicEditTest, DoubleClickRunsTheHandlerInsteadOfSelectingAWord) {
    edit.SetText("alpha beta gamma");
    // The point is the caret's place at the start of the text moved right by the width of "alpha
    // be". It falls between "e" and "t" of "beta", at offset 8.
    const QPoint inBeta =
        edit.cursorRect(QTextCursor(edit.document()->findBlock(0))).center() +
        QPoint(edit.fontMetrics().horizontalAdvance(QStringLiteral("alpha be")), 0);
    int followed = 0;
    edit.SetDoubleClickHandler([&] { ++followed; });
    DoubleClick(edit.viewport(), inBeta);
    EXPECT_EQ(followed, 1);
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_EQ(edit.CaretByte(), 8u) << "where the first click put it";

    // An empty function takes the handler away, and the usual selection of the word returns; the
    // count stays at 1.
    edit.SetDoubleClickHandler({});
    DoubleClick(edit.viewport(), inBeta);
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("beta")) << "without a handler";
    EXPECT_EQ(followed, 1);
}

TEST_F(TopicEditTest, ViewOnlyTextTakesNoKeysButSelectsAndCopies) {
    edit.SetText("  indented\r\nline");
    edit.SetViewOnly();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Besides the keys, the calls that change text are refused too: paste, ClearAll and
    // ReplaceSelection, which reports it by returning false.
    edit.paste();
    edit.ClearAll();
    EXPECT_FALSE(edit.ReplaceSelection("x"));
    EXPECT_EQ(edit.Text(), "  indented\r\nline");
    EXPECT_FALSE(edit.IsModified());

    edit.moveCursor(QTextCursor::Start);
    // Moving the caret and selecting still work from the keyboard. The selection stops at the end
    // of the first line, so no break is copied.
    QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  indented"));
}

} // namespace
} // namespace lfb::test
