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
    // The cases sit on the edges of the table. Plain ASCII and the bytes from 0xA0 up keep their
    // own number, while the range between goes through a lookup: 0x80 becomes U+20AC, 0x9F becomes
    // U+0178, and an undefined byte such as 0x81 stays U+0081.
    for (const Case c :
         {Case{'A', u'A'}, Case{0x80, 0x20AC}, Case{0x81, 0x0081}, Case{0x8D, 0x008D},
          Case{0x8F, 0x008F}, Case{0x90, 0x0090}, Case{0x9D, 0x009D}, Case{0x96, 0x2013},
          Case{0x9F, 0x0178}, Case{0xA0, 0x00A0}, Case{0xE9, 0x00E9}, Case{0xFF, 0x00FF}})
        EXPECT_EQ(AnsiToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(AnsiToUtf16("caf\xE9 \x80"), u"caf\u00E9 \u20AC");
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(static_cast<unsigned char>(b))), b);
    // A character without a Windows-1252 byte gives -1, which lies outside 0 to 255 and so cannot
    // be mistaken for byte 0xFF.
    EXPECT_EQ(UnicodeToAnsi(0x4E2D), -1);
}

TEST(AnsiText, Utf8RoundTripOfEveryByte) {
    std::string every;
    // Byte 0 is included, so the conversions have to go by the length of the string and not stop
    // at a NUL.
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const Utf8ToAnsiResult back = Utf8ToAnsi(AnsiToUtf8(every));
    ASSERT_EQ(back.status, Utf8ToAnsiResult::Status::Ok);
    EXPECT_EQ(back.ansi, every);
}

TEST(AnsiText, Utf8ThatIsNotStorableOrNotUtf8IsNamedWhereItBegins) {
    using Status = Utf8ToAnsiResult::Status;
    struct Case {
        const char* utf8;
        Status status;
        std::size_t offset, length;
        char32_t character;
    };
    // Offset and length count bytes of the input. An unstorable character is reported whole, so
    // "ab" before the two bytes of U+0141 gives offset 2 and length 2. Malformed input is reported
    // with length 1 and character 0, even where three bytes are involved, as with the surrogate.
    for (const Case c : {
             Case{"ab\xC5\x81" "c", Status::NotInWindows1252, 2, 2, 0x141},  // Polish L stroke
             Case{"\xE6\x97\xA5", Status::NotInWindows1252, 0, 3, 0x65E5}, // CJK
             Case{"x\xF0\x9F\x98\x80", Status::NotInWindows1252, 1, 4, 0x1F600},
             Case{"e\xCC\x81", Status::NotInWindows1252, 1, 2, 0x301}, // a combining mark
             Case{"caf\xE9", Status::NotUtf8, 3, 1, 0},                 // Windows-1252 itself
             Case{"\xC0\xAF", Status::NotUtf8, 0, 1, 0},                // overlong
             Case{"\xED\xA0\x80", Status::NotUtf8, 0, 1, 0},           // a surrogate
             Case{"ok\xE2\x82", Status::NotUtf8, 2, 1, 0},             // cut short
             Case{"\xF4\x90\x80\x80", Status::NotUtf8, 0, 1, 0},      // above U+10FFFF
         }) {
        const Utf8ToAnsiResult r = Utf8ToAnsi(c.utf8);
        EXPECT_EQ(r.status, c.status) << c.utf8;
        EXPECT_EQ(r.offset, c.offset) << c.utf8;
        EXPECT_EQ(r.length, c.length) << c.utf8;
        EXPECT_EQ(r.character, c.character) << c.utf8;
        // A failure hands back no partial text, although "ab" in the first case could have been
        // converted.
        EXPECT_EQ(r.ansi, "") << c.utf8;
    }
}

TEST(AnsiText, TheIncompleteTailIsOnlyTheStartOfACharacter) {
    struct Case {
        const char* utf8;
        std::size_t tail;
    };
    // The tail is the number of bytes to hold back until more input arrives. F0 announces four
    // bytes, so "x" with F0 9F 98 leaves a tail of 3, and the fourth byte brings it to 0.
    for (const Case c : {
             Case{"", 0}, Case{"abc", 0}, Case{"\xC3\xA9", 0}, Case{"a\xC3", 1},
             Case{"\xE2\x82", 2}, Case{"\xE2", 1}, Case{"\xE2\x82\xAC", 0},
             Case{"x\xF0\x9F\x98", 3}, Case{"\xF0\x9F\x98\x80", 0},
             Case{"caf\xE9", 1}, // a lead byte: the next block decides
             Case{"\x82\x82\x82", 0}, // no lead byte within reach: the decoder refuses it
         }) {
        EXPECT_EQ(Utf8IncompleteTail(c.utf8), c.tail) << c.utf8;
    }
}

} // namespace
} // namespace lfb
