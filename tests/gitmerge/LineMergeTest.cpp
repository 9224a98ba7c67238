/*
 * Runs MergeLines on a base text and two changed versions of it, and compares the result with the
 * one expected. The function returns the merged text, or an empty optional when the two sides
 * cannot be reconciled. Short cases come from a table that a parameterized test goes through, one
 * row per run; two separate tests build texts of 3000 lines to try the diff at a size the table
 * does not reach.
 */
#include "gitmerge/LineMerge.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace lfb {
namespace {

struct LineCase {
    const char* what;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged; // nullptr: a conflict
};

// What decides between a merge and a conflict is whether an unchanged line lies between the two
// edits. With "a\nm\nb" as base, ours edits a while theirs gives b its line end and adds c; m
// stays as it was, so both edits are taken.
const LineCase kLineCases[] = {
    {"nothing changed", "a\nb\n", "a\nb\n", "a\nb\n", "a\nb\n"},
    {"one side only", "a\nb\nc\n", "a\nB\nc\n", "a\nb\nc\n", "a\nB\nc\n"},
    {"other side only", "a\nb\nc\n", "a\nb\nc\n", "a\nb\nC\n", "a\nb\nC\n"},
    {"different lines", "a\nb\nc\nd\ne\n", "A\nb\nc\nd\ne\n", "a\nb\nc\nd\nE\n", "A\nb\nc\nd\nE\n"},
    {"same change on both", "a\nb\n", "a\nX\n", "a\nX\n", "a\nX\n"},
    {"same line differently", "a\nb\nc\n", "a\nX\nc\n", "a\nY\nc\n", nullptr},
    {"insertions apart", "a\nb\nc\n", "a\nnew\nb\nc\n", "a\nb\nc\nend\n", "a\nnew\nb\nc\nend\n"},
    {"insertions at one place", "a\nb\n", "a\nX\nb\n", "a\nY\nb\n", nullptr},
    {"deletion against an edit elsewhere", "a\nb\nc\nd\n", "a\nc\nd\n", "a\nb\nc\nD\n",
     "a\nc\nD\n"},
    {"deletion against an edit of it", "a\nb\nc\n", "a\nc\n", "a\nB\nc\n", nullptr},
    {"CR LF lines", "a\r\nb\r\nc\r\n", "A\r\nb\r\nc\r\n", "a\r\nb\r\nC\r\n", "A\r\nb\r\nC\r\n"},
    {"a last line without an end", "a\nm\nb", "A\nm\nb", "a\nm\nb\nc\n", "A\nm\nb\nc\n"},
    {"from empty, one side", "", "x\n", "", "x\n"},
    {"from empty, both sides", "", "x\n", "y\n", nullptr},
    {"emptied on one side", "a\nb\n", "", "a\nb\n", ""},
};

class MergeLinesTest : public testing::TestWithParam<LineCase> {};

TEST_P(MergeLinesTest, MergesAsVersionControlDoes) {
    const LineCase& c = GetParam();
    const std::optional<std::string> merged = MergeLines(c.base, c.ours, c.theirs);
    // This tests the pointer, not the content: the row emptied on one side expects "", a
    // successful merge with no text, while nullptr must not reach the string comparison.
    if (c.merged) {
        ASSERT_TRUE(merged) << c.what;
        EXPECT_EQ(*merged, c.merged) << c.what;
    } else {
        EXPECT_FALSE(merged) << c.what << ": " << merged.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeLinesTest, testing::ValuesIn(kLineCases),
                         test::NamedBy(&LineCase::what));

// Long texts with changes far apart merge cleanly, the diff staying exact enough.
TEST(MergeLines, LongTextsWithScatteredChanges) {
    std::string base, ours, theirs, expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        base += line;
        ours += i % 100 == 10 ? "ours " + line : line;
        theirs += i % 100 == 60 ? "theirs " + line : line;
        expected += i % 100 == 10 ? "ours " + line : i % 100 == 60 ? "theirs " + line : line;
    }
    // The fallback text turns an unexpected conflict into a plain mismatch instead of a read from
    // an empty optional.
    EXPECT_EQ(MergeLines(base, ours, theirs).value_or("(conflict)"), expected);
}

// Texts that differ wholly, beyond the search's bound, are still merged correctly when only
// one side changed, and are a conflict when both did: never a wrong merge.
TEST(MergeLines, WhollyDifferentTextsBeyondTheBound) {
    std::string base, ours, theirs;
    // The three prefixes leave no line common to any two texts, so a diff has nothing to align on.
    for (int i = 0; i < 3000; ++i) {
        base += "b" + std::to_string(i) + "\n";
        ours += "o" + std::to_string(i) + "\n";
        theirs += "t" + std::to_string(i) + "\n";
    }
    EXPECT_EQ(MergeLines(base, ours, base).value_or("(conflict)"), ours);
    EXPECT_FALSE(MergeLines(base, ours, theirs));
}

} // namespace
} // namespace lfb
