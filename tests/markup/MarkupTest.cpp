// The markup scan a double click runs, the markup forms, and the edit control's line and
// indentation rules.
#include "markup/Markup.h"
#include "CaseName.h"
#include "markup/TextRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lfb {
namespace {

// A text, a caret position in it, and the name a double click there should follow.
struct ScanCase {
    const char* what;
    std::string text;
    // The caret: the offset of the first `marker` in `text`, plus `shift`.
    std::string marker;
    // Steps from the start of the marker: 0 puts the caret right before it, 1 after its first
    // character.
    int shift;
    // Empty where the caret is in no markup.
    std::optional<std::string> named;
};

// In `kLine` the marker "Setup" starts at offset 11, so a shift of 3 gives caret 14, between "Set"
// and "up". The check reports a table entry whose marker is not in its text.
std::size_t CaretOf(const ScanCase& c) {
    const std::size_t at = c.text.find(c.marker);
    EXPECT_NE(at, std::string::npos) << c.what;
    return at + c.shift;
}

const std::string kLine = "see [~JUMP Setup] now";
const std::string kTwo = "[~JUMP Topic A] and [~REF Topic B]";
// The longest name that is still followed; the table adds one more "n" to pass the limit.
const std::string kLongName(255, 'n');

class MarkupScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MarkupScan, FollowsExactlyTheMarkupAroundTheCaret) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(MarkupNameAtCaret(c.text, CaretOf(c)), c.named) << c.what;
}

// The caret stands between characters. In `kLine` the brackets are at 4 and 16, so offsets 5 to 16
// are inside the markup, while 4 and 17 are outside. The nearest opening before the caret counts,
// which is why the same text gives "a [~REF b" at its first name and "b" at its second. Neither
// bracket is sought beyond the caret's own line.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkupScan,
    ::testing::Values(
        ScanCase{"right before [", kLine, "[", 0, std::nullopt},
        ScanCase{"right after [", kLine, "[", 1, "Setup"},
        ScanCase{"inside the opening", kLine, "JUMP", 2, "Setup"},
        ScanCase{"inside the name", kLine, "Setup", 3, "Setup"},
        ScanCase{"right before ]", kLine, "]", 0, "Setup"},
        ScanCase{"right after ]", kLine, "]", 1, std::nullopt},
        ScanCase{"plain text before", kLine, "see", 1, std::nullopt},
        ScanCase{"between two markups", kTwo, "and", 1, std::nullopt},
        ScanCase{"in the second of two", kTwo, "B", 0, "Topic B"},
        ScanCase{"in the first of two", kTwo, "A", 0, "Topic A"},
        ScanCase{"lower-case keyword", "x [~jump setup] y", "setup", 1, "setup"},
        ScanCase{"mixed-case keyword", "[~Ref Notes]", "Notes", 0, "Notes"},
        ScanCase{"blanks belong to the name", "[~REF  pad ]", "pad", 0, " pad "},
        ScanCase{"no blank after the keyword", "[~JUMPSetup]", "Setup", 1, std::nullopt},
        ScanCase{"tilde missing", "[JUMP Setup]", "Setup", 1, std::nullopt},
        ScanCase{"opening after the caret is plain text", "[~JUMP a [~REF b]", "a", 1, "a [~REF b"},
        ScanCase{"a later opening drops the earlier name", "[~JUMP a [~REF b]", "b", 0, "b"},
        ScanCase{"the ] of the next line is not seen", "[~JUMP a\r\nb]", "a", 1, std::nullopt},
        ScanCase{"the opening of the line before is not seen", "[~JUMP a\r\nb]", "b", 0,
                 std::nullopt},
        ScanCase{"second line on its own", "x\r\n[~REF b]", "b", 0, "b"},
        ScanCase{"255 characters are followed", "[~REF " + kLongName + "]", "n", 0, kLongName},
        ScanCase{"256 characters are not", "[~REF " + kLongName + "n]", "n", 0, std::nullopt},
        ScanCase{"no closing at all", "[~JUMP Setup", "Setup", 0, std::nullopt}),
    test::NamedBy(&ScanCase::what));

TEST(MarkupScanEdges, EmptyTextAndCaretAtEitherEnd) {
    EXPECT_EQ(MarkupNameAtCaret("", 0), std::nullopt);
    EXPECT_EQ(MarkupNameAtCaret("[~JUMP a]", 0), std::nullopt);
    // Offset 9 is the length of the text, the last position a caret can have, and lies behind the
    // closing bracket.
    EXPECT_EQ(MarkupNameAtCaret("[~JUMP a]", 9), std::nullopt);
    // A text cut before its "]" (the window read past the caret ended) names nothing.
    EXPECT_EQ(MarkupNameAtCaret("[~JUMP abc", 3), std::nullopt);
}

TEST(MarkupForms, JumpAndReferenceTakeTheNameExactly) {
    EXPECT_EQ(MarkupFor(MarkupKind::Jump, "Setup"), "[~JUMP Setup]");
    // Blanks around the name are kept, as the scan counts them as part of it.
    EXPECT_EQ(MarkupFor(MarkupKind::Reference, " a b "), "[~REF  a b ]");
    // The result is the length of the opening found at that offset, whatever its letter case, and
    // 0 where there is none.
    EXPECT_EQ(MarkupOpeningAt("x[~jUmP y]", 1), kJumpOpening.size());
    EXPECT_EQ(MarkupOpeningAt("x[~ref y]", 1), kReferenceOpening.size());
    // The blank after the keyword is part of the opening.
    EXPECT_EQ(MarkupOpeningAt("x[~REFy]", 1), 0u);
    // The text ends inside the opening, so the comparison has to stop at its end.
    EXPECT_EQ(MarkupOpeningAt("[~RE", 0), 0u);
}

TEST(TextLines, EveryKindOfLineEndEndsOneLineAndNulEndsTheText) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitLines("a\r\nb"), (Lines{"a", "b"}));
    // CR CR LF is a single line end; taken as two it would give an empty line between "a" and "b".
    EXPECT_EQ(SplitLines("a\r\r\nb"), (Lines{"a", "b"})) << "soft line break";
    EXPECT_EQ(SplitLines("a\nb\rc"), (Lines{"a", "b", "c"}));
    // A line end at the very end is followed by one more, empty line, so two of them after "a"
    // make three lines. An empty text likewise has one line.
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (Lines{"a", "", ""}));
    EXPECT_EQ(SplitLines(""), (Lines{""}));
    // The length is given because a view made from the bare literal would already end at the NUL
    // and leave `SplitLines` nothing to cut.
    EXPECT_EQ(SplitLines(std::string_view("ab\0cd", 5)), (Lines{"ab"}));
}

TEST(AutoIndentRule, RepeatsLeadingBlanksAndTabsOfShortLinesWithText) {
    EXPECT_EQ(IndentToRepeat("  \tabc"), "  \t");
    EXPECT_EQ(IndentToRepeat("abc"), "");
    // With no text after them, blanks are not repeated on the next line.
    EXPECT_EQ(IndentToRepeat("   "), "") << "a line of blanks only";
    EXPECT_EQ(IndentToRepeat("\t \t"), "");
    EXPECT_EQ(IndentToRepeat(""), "");
    // The limit applies to the whole line, indentation included: 2 + 252 is still short enough,
    // and one character more gives no indentation.
    EXPECT_EQ(IndentToRepeat("  " + std::string(252, 'x')), "  ") << "254 characters";
    EXPECT_EQ(IndentToRepeat("  " + std::string(253, 'x')), "") << "255 characters";
}

} // namespace
} // namespace lfb
