// The pieces of the format on their own: packed numbers, LZ77, phrases, B+ trees, the
// context hash and macro strings.
#include "HelpFileBuilder.h"

#include "helpfile/BTree.h"
#include "helpfile/ByteReader.h"
#include "helpfile/ContextHash.h"
#include "helpfile/HelpModel.h"
#include "helpfile/Lz77.h"
#include "helpfile/Macro.h"
#include "helpfile/PhraseTable.h"

#include <gmock/gmock.h>

using namespace lfb::help;
using ::testing::ElementsAre;

namespace {

using Data = std::vector<std::uint8_t>;

TEST(PackedNumbers, ShortAndLongFormsOfEachKind) {
    struct Case {
        Data bytes;
        long expected;
        int kind; // 0 u16, 1 i16, 2 u32, 3 i32
    };
    const Case cases[] = {
        {{0x1C}, 14, 0},           {{0x03, 0x01}, 0x81, 0},
        {{0x00}, -64, 1},          {{0xA0}, 16, 1},
        {{0x01, 0x80}, 0, 1},      {{0x16, 0x80}, 11, 3},
        {{0x00, 0x00}, -16384, 3}, {{0x01, 0x00, 0x00, 0x80}, 0, 3},
        {{0x20, 0x00}, 16, 2},     {{0x01, 0x00, 0x02, 0x00}, 0x10000, 2},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes);
        long got = 0;
        switch (c.kind) {
        case 0:
            got = r.packedU16();
            break;
        case 1:
            got = r.packedI16();
            break;
        case 2:
            got = static_cast<long>(r.packedU32());
            break;
        default:
            got = r.packedI32();
            break;
        }
        EXPECT_EQ(got, c.expected) << "kind " << c.kind << " first byte " << int(c.bytes[0]);
        EXPECT_TRUE(r.atEnd());
    }
    const Data cut{0x01};
    ByteReader r(cut);
    EXPECT_THROW(r.packedU16(), FormatError);
}

TEST(Lz77, OverlappingReferencesAndLimits) {
    // "abc", then a reference 3 back of length 6: "abcabcabc".
    const Data packed{0x08, 'a', 'b', 'c', 0x02, 0x30};
    const Data expanded = expandLz77(packed, 100);
    EXPECT_EQ(std::string(expanded.begin(), expanded.end()), "abcabcabc");
    EXPECT_EQ(expandLz77(packed, 5).size(), 5u);
    EXPECT_THROW(expandLz77(Data{0x01, 0x05, 0x00}, 100), FormatError); // before the start
    EXPECT_THROW(expandLz77(Data{0x02, 'a', 0x00}, 100), FormatError);  // cut off

    Data text;
    for (int i = 0; i < 3000; ++i)
        text.push_back(static_cast<std::uint8_t>("the quick brown fox "[i % 20] + (i % 97 == 0)));
    const Data round = expandLz77(test::packLz77(text), 1 << 16);
    EXPECT_EQ(round, text);
}

Data phrasesFile(const std::vector<std::string>& phrases) {
    Data b;
    auto put16 = [&b](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put16(static_cast<unsigned>(phrases.size()));
    put16(0x0100);
    unsigned offset = 2 * static_cast<unsigned>(phrases.size() + 1);
    for (const std::string& p : phrases) {
        put16(offset);
        offset += static_cast<unsigned>(p.size());
    }
    put16(offset);
    for (const std::string& p : phrases)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

TEST(Phrases, CodesExpandWithOptionalBlank) {
    const PhraseTable table = PhraseTable::read(phrasesFile({"garden", "bed"}), false);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.phrase(1), "bed");
    // phrase 0 with a blank (code 1), 'x', phrase 1 without (code 2)
    const Data packed{0x01, 0x01, 'x', 0x01, 0x02, 0x00, 'z'};
    EXPECT_EQ(table.expand(packed, 100), std::string("garden xbed\0z", 13));
    EXPECT_EQ(table.expand(packed, 4), "gard");
    EXPECT_THROW(table.expand(Data{0x01, 0x08}, 100), FormatError); // phrase 4
    EXPECT_THROW(table.expand(Data{0x01}, 100), FormatError);       // code cut off

    Data badOffsets = phrasesFile({"garden"});
    badOffsets[6] = 0xFF; // the end offset beyond the text
    EXPECT_THROW(PhraseTable::read(badOffsets, false), FormatError);
}

Data leafChainTree(bool loop) {
    // Two leaf pages of 16 bytes, one entry (a long) each; page 1 links back to page 0 when
    // `loop` is set.
    Data t = {0x3B, 0x29, 0x02, 0x00, 16, 0};
    t.resize(6 + 16, 0);
    const Data rest = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 2, 0, 1, 0, 2, 0, 0, 0};
    t.insert(t.end(), rest.begin(), rest.end());
    const Data page0 = {4, 0, 1, 0, 0xFF, 0xFF, 1, 0, 'A', 0, 0, 0, 0, 0, 0, 0};
    const Data page1 = {4,
                        0,
                        1,
                        0,
                        0,
                        0,
                        static_cast<std::uint8_t>(loop ? 0 : 0xFF),
                        static_cast<std::uint8_t>(loop ? 0 : 0xFF),
                        'B',
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0};
    t.insert(t.end(), page0.begin(), page0.end());
    t.insert(t.end(), page1.begin(), page1.end());
    return t;
}

TEST(BTree, FollowsLeafChainAndRefusesLoops) {
    std::vector<char> keys;
    forEachLeafEntry(leafChainTree(false),
                     [&keys](ByteReader& e) { keys.push_back(static_cast<char>(e.u32())); });
    EXPECT_THAT(keys, ElementsAre('A', 'B'));
    EXPECT_THROW(forEachLeafEntry(leafChainTree(true), [](ByteReader& e) { e.u32(); }),
                 FormatError);
    Data badMagic = leafChainTree(false);
    badMagic[0] = 0;
    EXPECT_THROW(forEachLeafEntry(badMagic, [](ByteReader& e) { e.u32(); }), FormatError);
    Data shortFile = leafChainTree(false);
    shortFile.pop_back();
    EXPECT_THROW(forEachLeafEntry(shortFile, [](ByteReader& e) { e.u32(); }), FormatError);
}

TEST(ContextHash, KnownValuesAndCaseBlindness) {
    // Values found in halibut's |CONTEXT for these context strings.
    EXPECT_EQ(contextHash("Top"), 0x00010959u);
    EXPECT_EQ(contextHash("t00000000"), 0x4EF9C604u);
    EXPECT_EQ(contextHash("t00000001"), 0x4EF9C5FBu);
    EXPECT_EQ(contextHash("TOP"), contextHash("top"));
    EXPECT_NE(contextHash("top1"), contextHash("top2"));
    EXPECT_EQ(contextHash(""), 1u);
}

TEST(Macros, CallsArgumentsAbbreviationsAndGarbage) {
    const auto calls = parseMacros(
        " CB(\"btn_up\", \"&Up\", \"JI(`',`Top')\") ; browsebuttons():JC ; 12x(; EB(`b')");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "CreateButton");
    EXPECT_THAT(calls[0].args, ElementsAre("btn_up", "&Up", "JI(`',`Top')"));
    EXPECT_EQ(calls[1].name, "browsebuttons");
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_EQ(calls[2].name, "JumpContents");
    // "12x(" has no closing parenthesis before the end: dropped up to the next separator.
    EXPECT_EQ(calls[3].name, "EnableButton");
    EXPECT_THAT(calls[3].args, ElementsAre("b"));

    EXPECT_THAT(parseMacros("JI(`',`Top')")[0].args, ElementsAre("", "Top"));
    EXPECT_THAT(parseMacros("PopupId(\"a.hlp\", `x`y'z')")[0].args, ElementsAre("a.hlp", "x`y'z"));
    EXPECT_THAT(parseMacros("Nested(If(a, b), 3)")[0].args, ElementsAre("If(a, b)", "3"));
    EXPECT_TRUE(parseMacros("").empty());
}

TEST(CaseBlindCompare, OrdersAsTheIndexDoes) {
    EXPECT_EQ(compareWithoutCase("Garden", "gARDEN"), 0);
    EXPECT_LT(compareWithoutCase("bed", "Beds"), 0);
    EXPECT_GT(compareWithoutCase("soil", "Sand"), 0);
    // Letters count as capitals, which sort before [ \ ] ^ _ and `.
    EXPECT_LT(compareWithoutCase("soils", "Soil_notes"), 0);
    EXPECT_LT(compareWithoutCase("Z", "["), 0);
}

} // namespace
