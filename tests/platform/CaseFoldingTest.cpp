// Letter case folded for searches, in both encodings.
#include "platform/CaseFolding.h"

#include <gtest/gtest.h>

#include <string>

namespace lfb {
namespace {

// Each Windows-1252 character folds as its UTF-8 form does, where the folded letter is one
// Windows-1252 has (µ folds to Greek μ in Unicode: it stays µ there).
TEST(CaseFolding, Windows1252LettersFoldAsTheirUnicodeCharacters) {
    int folded = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const TextConversion utf8 = ConvertText(byte, TextEncoding::Windows1252, TextEncoding::Utf8);
        ASSERT_TRUE(utf8.ok());
        const TextConversion back = ConvertText(FoldLetterCase(utf8.text, TextEncoding::Utf8),
                                                TextEncoding::Utf8, TextEncoding::Windows1252);
        const std::string byteFolded = FoldLetterCase(byte, TextEncoding::Windows1252);
        if (back.ok())
            EXPECT_EQ(byteFolded, back.text) << "byte " << b;
        else
            EXPECT_EQ(byteFolded, byte) << "byte " << b;
        folded += byteFolded != byte;
    }
    EXPECT_EQ(folded, 26 + 30 + 4); // A-Z, À-Þ but ×, Š Œ Ž Ÿ
}

TEST(CaseFolding, AFoldedTextKeepsEveryByteInItsPlace) {
    // Letters of two, three and four bytes, a character whose fold would be shorter (the
    // Kelvin sign), a cut character and a byte that is not UTF-8.
    const std::string text = "\xC3\x84 \xE1\xBA\x9E \xF0\x90\x90\x80 \xE2\x84\xAA \xC3 \xFF";
    const std::string folded = FoldLetterCase(text, TextEncoding::Utf8);
    EXPECT_EQ(folded, "\xC3\xA4 \xE1\xBA\x9E \xF0\x90\x90\xA8 \xE2\x84\xAA \xC3 \xFF");
}

} // namespace
} // namespace lfb
