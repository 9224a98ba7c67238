// The edit control: bytes in and out through the Windows-1252 table, CR LF line ends, the
// size limit, auto indent on Enter, and the double click.
#include "editing/TopicEdit.h"
#include "CaseName.h"
#include "EditingFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>

namespace lfb::test {
namespace {

class TopicEditTest : public ::testing::Test {
protected:
    TopicEditTest() : edit(nullptr, true, false) {
        edit.resize(400, 200);
        edit.show();
    }

    // Puts the caret at the end of line `line` (0-based).
    void CaretAtEndOfLine(int line) {
        QTextCursor cursor(edit.document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
    }

    TTopicEdit edit;
};

TEST_F(TopicEditTest, EveryByteComesBackAsItWasRead) {
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.push_back(static_cast<char>(b));
    bytes += "\r\nsecond line\xA0\x81\x8D\x8F\x90\x9D\r\n";
    edit.SetText(bytes);
    EXPECT_EQ(edit.Text(), bytes);
    EXPECT_EQ(edit.ByteLength(), bytes.size());
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(edit.textCursor().position(), 0);
    // The undefined bytes show as the control characters of the same number.
    EXPECT_TRUE(edit.toPlainText().contains(QChar(0x81)));
    EXPECT_TRUE(edit.toPlainText().contains(QChar(0x20AC))) << "0x80 is the euro sign";
}

TEST_F(TopicEditTest, LinesEndInCrLfWhateverEndedThemInTheFile) {
    edit.SetText("a\nb\r\r\nc\rd\r\ne");
    EXPECT_EQ(edit.Text(), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(edit.document()->blockCount(), 5);
    edit.SetText(std::string("cut\0here", 8));
    EXPECT_EQ(edit.Text(), "cut");
}

TEST_F(TopicEditTest, CaretByteCountsLineEndsAsTwo) {
    edit.SetText("ab\r\ncd");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(4); // before "d"
    edit.setTextCursor(cursor);
    EXPECT_EQ(edit.CaretByte(), 5u);
    EXPECT_EQ(edit.Text()[edit.CaretByte()], 'd');
}

TEST_F(TopicEditTest, TypingStopsAtTheLimitAndCharactersOutsideTheTableBecomeQuestionMarks) {
    edit.SetText(std::string(kMaxEditBytes - 1, 'x'));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.ByteLength(), kMaxEditBytes - 1) << "a line end needs two bytes";
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.ByteLength(), kMaxEditBytes);
    EXPECT_EQ(edit.Text().back(), 'a');
    EXPECT_TRUE(edit.IsModified());

    edit.SetText("");
    for (QChar c : QString::fromUtf8("\xC3\xA9\xC5\x91\xE2\x82\xAC")) // é ő €
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(edit.Text(), "\xE9?\x80");
}

TEST_F(TopicEditTest, PasteKeepsWhatFitsWithItsLineEnds) {
    edit.SetText("");
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree"));
    edit.SetLimit(12);
    edit.paste();
    EXPECT_EQ(edit.Text(), "one\r\ntwo\r\nth");
    EXPECT_FALSE(edit.ReplaceSelection("x")) << "full";
    edit.selectAll();
    EXPECT_TRUE(edit.ReplaceSelection("[~JUMP x]"));
    EXPECT_EQ(edit.Text(), "[~JUMP x]");
}

TEST_F(TopicEditTest, CopyKeepsNonBreakingSpacesAndGivesPlainLineEnds) {
    edit.SetText("a\xA0"
                 "b\r\nc");
    edit.selectAll();
    edit.copy();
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
    edit.SetText("first\r\n" + c.line);
    CaretAtEndOfLine(1);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.Text(), "first\r\n" + c.line + "\r\n" + c.newLine) << c.what;
    EXPECT_EQ(edit.textCursor().block().blockNumber(), 2) << c.what;
}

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
    cursor.setPosition(3);
    cursor.setPosition(4, QTextCursor::KeepAnchor); // the blank
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(edit.Text(), "\tab\r\n\tcd");
}

TEST_F(TopicEditTest, DoubleClickRunsTheHandlerInsteadOfSelectingAWord) {
    edit.SetText("alpha beta gamma");
    const QPoint inBeta = edit.cursorRect(QTextCursor(edit.document()->findBlock(0))).center() +
                          QPoint(edit.fontMetrics().horizontalAdvance("alpha be"), 0);
    int followed = 0;
    edit.SetDoubleClickHandler([&] { ++followed; });
    DoubleClick(edit.viewport(), inBeta);
    EXPECT_EQ(followed, 1);
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_EQ(edit.CaretByte(), 8u) << "where the first click put it";

    edit.SetDoubleClickHandler({});
    DoubleClick(edit.viewport(), inBeta);
    EXPECT_EQ(edit.textCursor().selectedText(), "beta") << "without a handler";
    EXPECT_EQ(followed, 1);
}

TEST_F(TopicEditTest, ViewOnlyTextTakesNoKeysButSelectsAndCopies) {
    edit.SetText("  indented\r\nline");
    edit.SetViewOnly();
    edit.setFocus();
    QTest::keyClicks(&edit, "typed");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    edit.paste();
    edit.ClearAll();
    EXPECT_FALSE(edit.ReplaceSelection("x"));
    EXPECT_EQ(edit.Text(), "  indented\r\nline");
    EXPECT_FALSE(edit.IsModified());

    edit.moveCursor(QTextCursor::Start);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "  indented");
}

} // namespace
} // namespace lfb::test
