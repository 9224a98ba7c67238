// How a message names a character: itself beside its number where it shows on its own, its
// number alone where it would show as nothing, a blank or a line break.
#include "platform/qt/CharacterName.h"

#include <gtest/gtest.h>

namespace lfb {
namespace {

struct NameCase {
    const char* label;
    char32_t character;
    const char* named; // UTF-8
};

class CharacterNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CharacterNames, ShowTheCharacterWhereItShowsOnItsOwn) {
    EXPECT_EQ(CharacterName(GetParam().character), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CharacterNames,
    ::testing::Values(
        NameCase{"LatinLetter", 0x141, "'\xC5\x81' (U+0141)"},
        NameCase{"Ideograph", 0x65E5, "'\xE6\x97\xA5' (U+65E5)"},
        NameCase{"HebrewLetter", 0x5D0, "'\xD7\x90' (U+05D0)"},
        NameCase{"EmojiBeyondTheFirstPlane", 0x1F600, "'\xF0\x9F\x98\x80' (U+1F600)"},
        NameCase{"CombiningMarkOnADottedCircle", 0x301, "'\xE2\x97\x8C\xCC\x81' (U+0301)"},
        NameCase{"ZeroWidthSpace", 0x200B, "U+200B"},
        NameCase{"RightToLeftMark", 0x200F, "U+200F"},
        NameCase{"IdeographicSpace", 0x3000, "U+3000"},
        NameCase{"LineSeparator", 0x2028, "U+2028"},
        NameCase{"C1Control", 0x85, "U+0085"},
        NameCase{"PrivateUse", 0xE000, "U+E000"},
        NameCase{"LoneSurrogate", 0xD800, "U+D800"},
        NameCase{"BeyondUnicode", 0x110000, "U+110000"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace lfb
