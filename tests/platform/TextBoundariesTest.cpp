// Cuts that keep what a reader sees as one character whole.
#include "platform/qt/TextBoundaries.h"

#include <gtest/gtest.h>

#include <string>

namespace lfb {
namespace {

// maxBytes is the most that may be kept, and expected is the cut at or before it, both in bytes.
// Cases that name no encoding are UTF-8.
struct CutCase {
    const char* label;
    std::string text;
    std::size_t maxBytes;
    std::size_t expected;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Four emoji of 4 bytes and three joiners of 3 bytes make the 25. It must stay above kCutCases,
// whose initializers read it.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F"
                            "\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6"; // four people joined, 25 bytes

// In the first case byte 2 lies between "e" and its accent, so the cut goes back to 1, before the
// "e". The joined family starts at byte 2 and ends at 27: a limit of 14 falls inside it and gives
// 2, a limit of 27 keeps it all.
const CutCase kCutCases[] = {
    {"LetterKeepsItsCombiningMark", "xe\xCC\x81y", 2, 1},
    {"AfterTheMark", "xe\xCC\x81y", 4, 4},
    {"TwoMarksStayWithTheirLetter", "a\xCC\x8A\xCC\x81z", 3, 0},
    {"InsideACharacterGoesBackToItsStart", "\xE6\x97\xA5\xE6\x9C\xAC", 4, 3},
    {"JoinedEmojiSequenceStaysWhole", "ab" + kFamily + "c", 14, 2},
    {"AfterTheJoinedSequence", "ab" + kFamily + "c", 27, 27},
    {"SkinToneStaysWithItsEmoji", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", 4, 0},
    {"FlagPairStaysWhole", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 4, 0},
    {"VariationSelectorStaysWithItsHeart", "\xE2\x9D\xA4\xEF\xB8\x8F.", 3, 0},
    {"KeycapStaysWhole", "1\xEF\xB8\x8F\xE2\x83\xA3", 4, 0},
    {"DevanagariVowelSignStaysWithItsConsonant", "\xE0\xA4\x95\xE0\xA4\xBF", 3, 0},
    {"ThaiToneMarkStaysWithItsConsonant", "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3", 6, 0},
    {"HangulJamoMakeOneSyllable", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 6, 0},
    {"BytesThatAreNotUtf8KeepTheCut", "a\xFF" "b", 2, 2},
    {"TheWholeText", "e\xCC\x81", 3, 3},
    {"Windows1252CutsAnywhere", "Caf\xE9", 3, 3, TextEncoding::Windows1252},
};

class GraphemeCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(GraphemeCut, FallsBetweenClusters) {
    const CutCase& c = GetParam();
    EXPECT_EQ(GraphemeBoundary(c.text, c.maxBytes, c.encoding), c.expected);
}

// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, GraphemeCut, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace lfb
