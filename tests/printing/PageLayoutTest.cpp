// Page geometry, line breaking, tabs, header and footer of a print job on recording printers.
#include "PrintFixture.h"
#include "printing/Printout.h"

#include <gmock/gmock.h>

#include <string>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;

// One printer and the layout it must lead to; ruleLength is the number of characters in the drawn
// rule.
struct GeometryCase {
    const char* name;
    FakePrinter printer;
    PageGeometry expected;
    std::size_t ruleLength;
};

FakePrinter Fake(const char* device, int dpiX, int dpiY, int width, int height, int cell,
                 int leading, int charWidth) {
    FakePrinter f;
    f.deviceName = device;
    f.dotsPerInchX = dpiX;
    f.dotsPerInchY = dpiY;
    f.width = width;
    f.height = height;
    f.cellHeight = cell;
    f.externalLeading = leading;
    f.averageCharWidth = charWidth;
    return f;
}

// Field order: leftMargin, rightLimit, headerLeft, headerTop, bodyTop, footerX, footerY,
// lowerRuleX, lowerRuleY, lastLineY, firstLineY, ruleTarget.
const GeometryCase kGeometryCases[] = {
    {"Ordinary300",
     Fake("LaserWriter", 300, 300, 2400, 3150, 50, 0, 30),
     {75, 2325, 75, 75, 125, 75, 2925, 75, 2875, 2825, 200, 2325},
     78},
    {"TextOnly300",
     Fake("Generic / Text Only", 300, 300, 2400, 3150, 50, 0, 30),
     {150, 2175, 150, 75, 125, 150, 2675, 150, 2625, 2575, 200, 2025},
     68},
    // 203 x 98 dpi with a leading: every inch fraction has a fraction to cut off.
    {"Ordinary203x98",
     Fake("Fax", 203, 98, 1651, 1075, 17, 2, 12),
     {50, 1600, 50, 24, 43, 50, 993, 50, 974, 955, 71, 1600},
     134},
    {"TextOnly203x98",
     Fake("Generic / Text Only on COM2", 203, 98, 1651, 1075, 17, 2, 12),
     {101, 1498, 101, 24, 43, 101, 898, 101, 879, 860, 71, 1397},
     117},
    // The name is compared exactly, letter case included.
    {"LowerCaseNameIsOrdinary",
     Fake("generic / text only", 300, 300, 2400, 3150, 50, 0, 30),
     {75, 2325, 75, 75, 125, 75, 2925, 75, 2875, 2825, 200, 2325},
     78},
};

// Runs a whole one-page job on each printer and compares both the computed geometry and the
// positions that were actually drawn.
class Geometry : public PrintFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(Geometry, MarginsFooterAndFirstLine) {
    const GeometryCase& c = GetParam();
    // The printer has to be in place before the job is created, since the job takes its
    // measurements from it.
    printers.fake = c.printer;
    {
        TPrintout job(nullptr, "Geometry", 1);
        job.SetHeader("Head");
        ASSERT_TRUE(job.Start());
        EXPECT_EQ(job.geometry(), c.expected);
        EXPECT_EQ(job.lineHeight(), c.printer.cellHeight + c.printer.externalLeading);
        // The rule is rounded up to whole characters: a target of 2325 dots at 30 dots each is
        // 77.5 and gives 78, and 1397 at 12 dots gives 117.
        EXPECT_EQ(job.rule().size(), c.ruleLength);
        EXPECT_TRUE(job.PrintLine("body"));
    }
    const PageGeometry& g = c.expected;
    const auto draws = log().onPage(1);
    // The log is read after the job has gone out of scope, because the last page gets its footer
    // only when the job ends. No footer text is set, so the page number stands without a rule
    // above it.
    ASSERT_EQ(draws.size(), 4u); // header, its rule, the body line, the page number
    // The header is centred in a box one line high that starts at headerTop, so on the first
    // printer it spans 75 to 125 and the rule follows at 125.
    EXPECT_EQ(draws[0].rect,
              (DeviceRect{g.headerLeft, g.headerTop, g.rightLimit,
                          g.headerTop + c.printer.cellHeight + c.printer.externalLeading}));
    EXPECT_EQ(draws[1].x, g.leftMargin);
    EXPECT_EQ(draws[1].y, g.bodyTop);
    EXPECT_EQ(draws[2].text, "body");
    EXPECT_EQ(draws[2].x, g.leftMargin);
    EXPECT_EQ(draws[2].y, g.firstLineY);
    EXPECT_EQ(draws[3].kind, DrawCall::Kind::Right);
    EXPECT_EQ(draws[3].x, g.rightLimit);
    EXPECT_EQ(draws[3].y, g.footerY);
}

INSTANTIATE_TEST_SUITE_P(Printers, Geometry, ::testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shared by the tests that print a few lines on the fixture's default printer and look at what
// lands on the page.
class Layout : public PrintFixture {
protected:
    // Prints `lines` on a fresh job and returns the body draws of page 1.
    std::vector<DrawCall> printPage1(std::initializer_list<std::string> lines,
                                     TextEncoding encoding = TextEncoding::Windows1252) {
        {
            TPrintout job(nullptr, "Layout", 1);
            job.SetTextEncoding(encoding);
            EXPECT_TRUE(job.Start());
            for (const auto& line : lines)
                EXPECT_TRUE(job.PrintLine(line));
        }
        std::vector<DrawCall> body;
        // Keeps what lies above the footer. On the Ordinary300 numbers the last line is at 2825
        // and the footer rule at 2875, exactly one line lower, so the comparison must be strict.
        // No header is set, so nothing has to be filtered out at the top.
        for (const DrawCall& d : log().onPage(1))
            if (d.y < kLastLine + kLine)
                body.push_back(d);
        return body;
    }
    // Reduces draws to text and height, so a break case says nothing about x, font or kind of
    // draw.
    static std::vector<std::pair<std::string, int>> TextsAndY(const std::vector<DrawCall>& d) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& call : d)
            out.emplace_back(call.text, call.y);
        return out;
    }
};

// 75 characters fill the text area exactly.
const std::string kWords75 = std::string(35, 'a') + " " + std::string(20, 'b') + " " +
                             std::string(18, 'c'); // 35 + 1 + 20 + 1 + 18 = 75

// expected lists the drawn pieces from top to bottom, each with the y it must be drawn at.
struct BreakCase {
    const char* name;
    std::string line;
    std::vector<std::pair<std::string, int>> expected;
    TextEncoding encoding = TextEncoding::Windows1252;
};

class Breaking : public Layout, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(Breaking, PiecesAndLines) {
    EXPECT_EQ(TextsAndY(printPage1({GetParam().line}, GetParam().encoding)), GetParam().expected);
}

const std::string kWide(100, 'x');
// Characters of three bytes each; the recording printer gives each byte one column.
std::string Ideographs(int count) {
    // With 75 columns to a line, 25 of these characters fill it exactly. After "ab" only 24 fit,
    // since 2 + 72 is 74 and one more would make 77.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "\xE6\x97\xA5"; // 日
    return out;
}
// The blank at which a line breaks is not drawn on either line: kWords75 with one more "c" is 76
// columns, so it breaks after 35 + 1 + 20 and the next line starts with the 19 letters. A carriage
// return inside the text ends it, and what follows is not printed. With the tab, 8 + 30 + 1 + 36
// is 75 and fits, while one letter more breaks.
const BreakCase kBreakCases[] = {
    {"JustFits", kWords75, {{kWords75, kFirstLine}}},
    {"OneMoreBreaksAtLastSpaceThatFits",
     kWords75 + "c",
     {{std::string(35, 'a') + " " + std::string(20, 'b'), kFirstLine},
      {std::string(19, 'c'), kFirstLine + kLine}}},
    // A word wider than the line goes on over the next lines, nothing past the right edge.
    {"WordWiderThanPageAlone",
     kWide,
     {{std::string(75, 'x'), kFirstLine}, {std::string(25, 'x'), kFirstLine + kLine}}},
    {"WordWiderThanPageAmongOthers",
     "short " + kWide + " tail",
     {{"short", kFirstLine},
      {std::string(75, 'x'), kFirstLine + kLine},
      {std::string(25, 'x') + " tail", kFirstLine + 2 * kLine}}},
    // Text without blanks is cut between its characters, never inside one.
    {"Utf8TextWithoutBlanksCutBetweenCharacters",
     Ideographs(30),
     {{Ideographs(25), kFirstLine}, {Ideographs(5), kFirstLine + kLine}},
     TextEncoding::Utf8},
    {"Utf8CutFallsBeforeACharacterThatWouldNotFit",
     "ab" + Ideographs(30),
     {{"ab" + Ideographs(24), kFirstLine}, {Ideographs(6), kFirstLine + kLine}},
     TextEncoding::Utf8},
    {"CarriageReturnEndsBrokenLine",
     kWords75 + "c\rlost words",
     {{std::string(35, 'a') + " " + std::string(20, 'b'), kFirstLine},
      {std::string(19, 'c'), kFirstLine + kLine}}},
    {"LineEndsDropped", "abc\r\n", {{"abc", kFirstLine}}},
    // A tab moves to the next multiple of 8 columns: 8 + 67 columns fit, 8 + 68 do not.
    {"TabExpandedJustFits",
     "\t" + std::string(30, 'd') + " " + std::string(36, 'e'),
     {{"\t" + std::string(30, 'd') + " " + std::string(36, 'e'), kFirstLine}}},
    {"TabExpandedBreaks",
     "\t" + std::string(30, 'd') + " " + std::string(37, 'e'),
     {{"\t" + std::string(30, 'd'), kFirstLine}, {std::string(37, 'e'), kFirstLine + kLine}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, Breaking, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The empty string moves the position down but leaves no draw in the log, so only two entries come
// back and the second is two lines below the first.
TEST_F(Layout, EmptyLineAdvancesOneLine) {
    EXPECT_EQ(TextsAndY(printPage1({"one", "", "three"})),
              (std::vector<std::pair<std::string, int>>{{"one", kFirstLine},
                                                        {"three", kFirstLine + 2 * kLine}}));
}

TEST_F(Layout, TabsDrawnWithTheLineStartAsOrigin) {
    const auto body = printPage1({"a\tb"});
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].kind, DrawCall::Kind::Tabbed);
    EXPECT_EQ(body[0].x, kLeft);
    // The recording printer logs this message when the origin for the tab stops is not the x of
    // the text; the stops would then shift against the margin.
    EXPECT_FALSE(log().has("tab origin differs from x"));
}

// The measure function makes each byte 10 wide, so the stops are at 80, 160 and so on. In "ab" tab
// "c" the first run ends at 20, "c" starts at 80 and the extent is 90. Empty stretches between
// tabs give no run, but a closing tab still counts towards the extent: "a" and a tab measure 80.
TEST(TabLayout, StopsEveryEightAverageWidthsFromTheOrigin) {
    const auto measure = [](std::string_view run) { return static_cast<int>(run.size()) * 10; };
    struct Case {
        std::string text;
        int start;
        std::vector<int> offsets;
        int extent;
    };
    // Offsets are counted from the origin even when the text starts after it: "q" at 35 ends at
    // 45, and the tab leads to 80, not to 35 + 80.
    const Case cases[] = {
        {"ab\tc", 0, {0, 80}, 90},
        {"abcdefgh\tx", 0, {0, 160}, 170}, // a full stop's width moves to the next stop
        {"\t\tz", 0, {160}, 170},
        {"a\t", 0, {0}, 80},
        {"q\tr", 35, {35, 80}, 0}, // text starting after the origin
    };
    for (const Case& c : cases) {
        std::vector<int> offsets;
        for (const TabRun& run : LayoutTabs(c.text, 10, measure, c.start))
            offsets.push_back(run.offset);
        EXPECT_EQ(offsets, c.offsets) << c.text;
        // TabbedExtent is called without a start, so the case that begins at 35 has no extent to
        // compare and its 0 is only a filler.
        if (c.start == 0) {
            EXPECT_EQ(TabbedExtent(c.text, 10, measure), c.extent) << c.text;
        }
    }
}

TEST_F(Layout, BoldNextAppliesToOneLineOnly) {
    {
        TPrintout job(nullptr, "Bold", 1);
        ASSERT_TRUE(job.Start());
        // The request is kept until the next PrintLine and used up there, which is why the second
        // line returns to weight 400.
        job.SetBoldNext();
        ASSERT_TRUE(job.PrintLine("Heading"));
        ASSERT_TRUE(job.PrintLine("text"));
    }
    const auto draws = log().onPage(1);
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].font, (FontSpec{"Courier New", -50, 700, true}));
    EXPECT_EQ(draws[1].font, (FontSpec{"Courier New", -50, 400, false}));
}

// The space for a header is kept even when there is none, so body lines stay at the same height on
// pages with and without one. A body of one draw also shows that no rule was drawn for the missing
// header.
TEST_F(Layout, EmptyHeaderLeavesNoHeaderNoRuleButSameFirstLine) {
    const auto body = printPage1({"first"});
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].text, "first");
    EXPECT_EQ(body[0].y, kFirstLine);
}

TEST_F(Layout, PageFullBeginsNextPageWithHeader) {
    {
        TPrintout job(nullptr, "Full", 1);
        job.SetHeader("Head & Co");
        ASSERT_TRUE(job.Start());
        for (int i = 0; i <= kLinesPerPage; ++i)
            ASSERT_TRUE(job.PrintLine("line " + std::to_string(i)));
    }
    EXPECT_EQ(log().pagesStarted(), 2);
    const auto page2 = log().onPage(2);
    ASSERT_GE(page2.size(), 3u);
    EXPECT_EQ(page2[0].text, "Head & Co");
    EXPECT_EQ(page2[0].kind, DrawCall::Kind::Centred);
    // Index 1 is the rule under the header, so the first body line is at index 2.
    EXPECT_EQ(page2[2].text, "line 53");
    EXPECT_EQ(page2[2].y, kFirstLine);
    EXPECT_EQ(bodyTexts(1).back(), "line 52");
    // The status text is sent once for each page as it begins, including the page that the
    // overflowing line starts by itself.
    EXPECT_EQ(status.pageLines,
              (std::vector<std::string>{"Now printing page 1", "Now printing page 2"}));
}

struct FooterCase {
    const char* name;
    std::string footer;
    bool contents;
    std::vector<std::string> footerTexts; // of the page 7 footer, left to right
};

// Takes a job to its seventh topic page, or to its seventh contents page, and compares the footer
// there.
class Footer : public PrintFixture, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(Footer, PageSevenNumbering) {
    const FooterCase& c = GetParam();
    // Contents: 45 entries fit on page i, 53 on each further page; 320 reach page vii.
    const int entries = c.contents ? 320 : 0;
    {
        TPrintout job(nullptr, "Numbers", entries);
        // The header gets the same text as the footer, so the check below must pick footer draws
        // by their height and not by their text.
        job.SetHeader(c.footer);
        job.SetFooter(c.footer);
        ASSERT_TRUE(job.Start());
        if (c.contents) {
            // The entries are all recorded on page 1. Six contents pages hold 45 + 5 * 53 = 310 of
            // them, so 320 need a seventh.
            for (int i = 0; i < entries; ++i)
                job.AddContentsEntry("Topic " + std::to_string(i));
            job.PrintContents();
        } else {
            for (int i = 0; i < 6; ++i)
                ASSERT_TRUE(job.NewPage());
        }
    }
    // The last page started is number 7 without contents, from Start and six NewPage calls. With
    // contents it is the eighth sheet, one topic page and seven contents pages, but its footer
    // counts from i again.
    const int lastPage = log().pagesStarted();
    std::vector<std::string> footer;
    // The rule is drawn one line above the footer text and is left out by its underscores, so none
    // of the footer texts in the cases may contain one.
    for (const DrawCall& d : log().onPage(lastPage))
        if (d.y >= kFooterY - kLine && d.text.find('_') == std::string::npos)
            footer.push_back(d.text);
    EXPECT_EQ(footer, c.footerTexts);
}

// The number has three forms: bare when there is no footer text, after "Page" when there is one,
// and a Roman numeral without "Page" on contents pages.
const FooterCase kFooterCases[] = {
    {"NoFooterTextBareNumber", "", false, {"7"}},
    {"FooterTextPageN", "Recipes", false, {"Recipes", "Page 7"}},
    {"ContentsRoman", "Recipes", true, {"Recipes", "vii"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, Footer, ::testing::ValuesIn(kFooterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, FooterDrawsRuleTextAndRightAlignedNumber) {
    {
        TPrintout job(nullptr, "Foot", 1);
        ASSERT_TRUE(job.Start());
        // Set after Start and still used for page 1, because a page's footer is drawn when the
        // page ends.
        job.SetFooter("Topic name");
    }
    const auto draws = log().onPage(1);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].y, kFooterY - kLine);
    EXPECT_EQ(draws[0].x, kLeft);
    EXPECT_EQ(draws[0].text, std::string(78, '_'));
    EXPECT_EQ(draws[1].text, "Topic name");
    EXPECT_EQ(draws[1].x, kLeft);
    EXPECT_EQ(draws[1].y, kFooterY);
    EXPECT_EQ(draws[2].kind, DrawCall::Kind::Right);
    EXPECT_EQ(draws[2].x, kRight);
}

// Numbers outside 1 to 10 give a single blank and not an empty string, here shown for 0, 11 and
// 12.
TEST(RomanNumerals, OneToTenThenBlank) {
    std::vector<std::string> got;
    for (int n = 0; n <= 12; ++n)
        got.push_back(RomanNumeral(n));
    EXPECT_THAT(got, ElementsAre(" ", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x",
                                 " ", " "));
}

TEST_F(Layout, EnsureRoomBeginsPageOnlyWhenNeeded) {
    struct Case {
        int linesUsed;
        int expectedPages;
    };
    // 53 lines per page; room for 6 more lines after line k is left while k + 6 < 53.
    for (const Case c : {Case{46, 1}, Case{47, 2}}) {
        // Clears the log so that the second case does not start with the draws and pages of the
        // first.
        log() = {};
        {
            TPrintout job(nullptr, "Room", 1);
            ASSERT_TRUE(job.Start());
            ASSERT_TRUE(job.SkipLines(c.linesUsed));
            ASSERT_TRUE(job.EnsureRoom(6));
            // After 46 lines, 46 + 6 is 52 and the page goes on; after 47 the sum is 53, so
            // EnsureRoom starts page 2 before anything is printed.
            EXPECT_EQ(job.pageNumber(), c.expectedPages) << c.linesUsed;
        }
    }
}

// Two limits apply to one title: the job keeps 80 characters of it, and the document name given to
// the printer is cut to 31.
TEST_F(Layout, TitleCutForSpoolerAndEverywhere) {
    const std::string title(100, 'T');
    TPrintout job(nullptr, title, 1);
    EXPECT_EQ(job.title(), std::string(80, 'T'));
    ASSERT_TRUE(job.Start());
    EXPECT_TRUE(log().has("startDoc " + std::string(31, 'T')));
}

} // namespace
} // namespace lfb::test
