// Where stored text may be cut, and stored bytes from one encoding to the other.
#include "platform/TextEncoding.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

namespace lfb {
namespace {

using test::kTextSamples;
using test::TextSample;

// The same bytes are cut under both encodings. Windows-1252 has one byte per character, so its cut
// is simply the smaller of the limit and the text length: "abc" with a limit of 9 gives 3.
TEST(TextEncoding, ACutFallsBetweenCharacters) {
    struct Case {
        const char* text;
        std::size_t max;
        std::size_t utf8, windows1252;
    };
    // Going back applies only inside a well-formed character. With a limit of 4, the two
    // three-byte characters are cut at 3, but in the malformed cases the cut stays at the limit.
    for (const Case c : {
             Case{"abc", 2, 2, 2},
             Case{"abc", 9, 3, 3},
             Case{"a\xC5\x81", 2, 1, 2},               // inside a two-byte character
             Case{"a\xC5\x81", 3, 3, 3},               // right after it
             Case{"a\xC5\x81z", 3, 3, 3},
             Case{"\xE6\x97\xA5\xE6\x9C\xAC", 4, 3, 4}, // inside the second of two
             Case{"\xE6\x97\xA5\xE6\x9C\xAC", 5, 3, 5},
             Case{"\xF0\x9F\x98\x80!", 3, 0, 3},       // inside a four-byte one
             Case{"\xF0\x9F\x98\x80!", 4, 4, 4},
             Case{"ab\x81\x81\x81\x81", 4, 4, 4},      // stray continuation bytes
             Case{"ab\xE6\x97" "c", 3, 3, 3},          // a character cut short before
         }) {
        EXPECT_EQ(CharacterBoundary(c.text, c.max, TextEncoding::Utf8), c.utf8)
            << c.text << " " << c.max;
        EXPECT_EQ(CharacterBoundary(c.text, c.max, TextEncoding::Windows1252), c.windows1252)
            << c.text << " " << c.max;
    }
}

// UTF-8 continuation bytes have 10 as their top two bits: 0x81 masked with 0xC0 gives 0x80, while
// the lead byte 0xC5 gives 0xC0.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

TEST(TextEncoding, EveryCutOfEverySampleKeepsAllTheWholeCharactersThatFit) {
    for (const TextSample& s : kTextSamples) {
        const std::string text = s.utf8;
        // Runs up to and including the text length, so the limit that cuts nothing is tried as
        // well.
        for (std::size_t max = 0; max <= text.size(); ++max) {
            const std::size_t cut = CharacterBoundary(text, max, TextEncoding::Utf8);
            ASSERT_LE(cut, max);
            EXPECT_TRUE(cut == text.size() || !IsContinuation(text[cut])) << s.label << max;
            // A cut short of the limit is right only if the next character would not have fitted.
            // The loop finds the end of that character: for "a" and a two-byte letter with a limit
            // of 2, the cut is 1 and the end is 3, beyond the limit.
            if (cut < max) {
                std::size_t end = cut + 1;
                while (end < text.size() && IsContinuation(text[end]))
                    ++end;
                EXPECT_GT(end, max) << s.label << " " << max;
            }
        }
    }
}

TEST(TextEncoding, SamplesConvertBothWaysOrNameWhatWindows1252Lacks) {
    for (const TextSample& s : kTextSamples) {
        SCOPED_TRACE(s.label);
        const TextConversion ansi =
            ConvertText(s.utf8, TextEncoding::Utf8, TextEncoding::Windows1252);
        // A null windows1252 marks a sample with a character that encoding lacks, named in
        // outside. The continue keeps the null pointer away from the comparisons and the
        // conversion back.
        if (!s.windows1252) {
            EXPECT_EQ(ansi.status, TextConversion::Status::NotInWindows1252);
            EXPECT_EQ(ansi.character, s.outside);
            continue;
        }
        ASSERT_TRUE(ansi.ok());
        EXPECT_EQ(ansi.text, s.windows1252);
        const TextConversion back =
            ConvertText(s.windows1252, TextEncoding::Windows1252, TextEncoding::Utf8);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.text, s.utf8);
    }
    const TextConversion notUtf8 =
        ConvertText("caf\xE9", TextEncoding::Utf8, TextEncoding::Windows1252);
    EXPECT_EQ(notUtf8.status, TextConversion::Status::NotUtf8);
    EXPECT_EQ(notUtf8.offset, 3u);
    // The number is padded to four hex digits and grows beyond that when needed.
    EXPECT_EQ(CodePointName(0x141), "U+0141");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

} // namespace
} // namespace lfb
