// Program bytes as Unicode: Windows-1252, with its five undefined bytes kept as C1 controls.
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace lfb {
namespace {

TEST(AnsiText, Windows1252ToUnicode) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    for (const Case c :
         {Case{'A', u'A'}, Case{0x80, 0x20AC}, Case{0x81, 0x0081}, Case{0x8D, 0x008D},
          Case{0x8F, 0x008F}, Case{0x90, 0x0090}, Case{0x9D, 0x009D}, Case{0x96, 0x2013},
          Case{0x9F, 0x0178}, Case{0xA0, 0x00A0}, Case{0xE9, 0x00E9}, Case{0xFF, 0x00FF}})
        EXPECT_EQ(AnsiToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(AnsiToUtf16("caf\xE9 \x80"), u"caf\u00E9 \u20AC");
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(static_cast<unsigned char>(b))), b);
    EXPECT_EQ(UnicodeToAnsi(0x4E2D), -1);
}

} // namespace
} // namespace lfb
