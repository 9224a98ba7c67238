// The table of contents: entry texts, printed lines, the date line and page numbering.
#include "printing/Contents.h"
#include "PrintFixture.h"
#include "printing/Printout.h"

#include <gmock/gmock.h>

#include <string>

namespace lfb::test {
namespace {

TEST(ContentsEntries, NameCutTo57AndDottedTo60) {
    struct Case {
        std::size_t nameLength;
        std::size_t kept;
        std::size_t dots;
    };
    for (const Case c : {Case{10, 10, 50}, Case{57, 57, 3}, Case{58, 57, 3}, Case{0, 0, 60}}) {
        const std::string text = ContentsEntryText(std::string(c.nameLength, 'n'));
        EXPECT_EQ(text, std::string(c.kept, 'n') + std::string(c.dots, '.')) << c.nameLength;
    }
}

// In UTF-8 the 57 and 60 count characters, not their bytes; a cut never parts a character.
TEST(ContentsEntries, Utf8NamesAreCutAndDottedByCharacters) {
    std::string long58;
    for (int i = 0; i < 58; ++i)
        long58 += "\xC3\x84"; // Ä
    const std::string text = ContentsEntryText(long58, TextEncoding::Utf8);
    EXPECT_EQ(text, long58.substr(0, 2 * 57) + "...");
    EXPECT_EQ(ContentsNameLength(long58, TextEncoding::Utf8), 2u * 57);
    EXPECT_EQ(ContentsEntryText("\xC3\x84rger", TextEncoding::Utf8),
              "\xC3\x84rger" + std::string(55, '.'));
}

TEST(ContentsEntries, LineIsDottedTextBlankAndThreeColumnPage) {
    const std::string text = ContentsEntryText("Topic");
    EXPECT_EQ(ContentsLine({7, text}), text + "   7\n");
    EXPECT_EQ(ContentsLine({123, text}), text + " 123\n");
    EXPECT_EQ(ContentsLine({1234, text}), text + " 1234\n"); // widens by one
}

TEST(ContentsEntries, DateLineHasTheFixed24CharacterForm) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_wday = 2;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    EXPECT_EQ(DateLine(t), "Tue Mar  5 09:07:03 2024");
    t.tm_mday = 25;
    t.tm_hour = 23;
    EXPECT_EQ(DateLine(t), "Tue Mar 25 23:07:03 2024");
}

using ContentsJob = PrintFixture;

TEST_F(ContentsJob, EntriesBeyondCapacityAreNotRecorded) {
    TPrintout job(nullptr, "Cap", 2);
    ASSERT_TRUE(job.Start());
    job.AddContentsEntry("one");
    ASSERT_TRUE(job.NewPage());
    job.AddContentsEntry("two");
    job.AddContentsEntry("three");
    EXPECT_EQ(job.contentsCount(), 2);
    EXPECT_EQ(job.contents()[0].page, 1);
    EXPECT_EQ(job.contents()[1].page, 2);
}

TEST_F(ContentsJob, EleventhContentsPageHasBlankNumber) {
    // 45 entries fit on page i and 53 on each later one: 523 entries reach page xi.
    constexpr int kEntries = 45 + 9 * kLinesPerPage + 1;
    {
        TPrintout job(nullptr, "Long contents", kEntries);
        job.SetHeader("Book");
        ASSERT_TRUE(job.Start());
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(job.NewPage());
        for (int i = 0; i < kEntries; ++i)
            job.AddContentsEntry("Topic " + std::to_string(i));
        job.PrintContents();
    }
    constexpr int kTopicPages = 13;
    ASSERT_EQ(log().pagesStarted(), kTopicPages + 11);
    const auto pageNumber = [&](int page) { return log().onPage(page).back().text; };
    EXPECT_EQ(pageNumber(kTopicPages), "13"); // the last topic page keeps its own number
    EXPECT_EQ(pageNumber(kTopicPages + 1), "i");
    EXPECT_EQ(pageNumber(kTopicPages + 10), "x");
    EXPECT_EQ(pageNumber(kTopicPages + 11), " ");
    // The entries keep the order of printing; every topic page shows the header, no
    // contents page does.
    EXPECT_EQ(log().onPage(kTopicPages + 11)[0].text,
              ContentsLine({13, ContentsEntryText("Topic 522")}));
    EXPECT_EQ(log().onPage(kTopicPages)[0].text, "Book");
    for (int page = kTopicPages + 1; page <= kTopicPages + 11; ++page)
        EXPECT_NE(log().onPage(page)[0].text, "Book");
    EXPECT_EQ(status.pageLines.back(), "Printing Table of Contents");
    EXPECT_EQ(status.pageLines[kTopicPages], "Now printing page 14"); // contents page i
}

TEST_F(ContentsJob, WithoutHeaderTheContentsTitleIsABlank) {
    {
        TPrintout job(nullptr, "Untitled", 1);
        ASSERT_TRUE(job.Start());
        job.AddContentsEntry("Only");
        job.PrintContents();
    }
    const auto page2 = log().onPage(2);
    ASSERT_GE(page2.size(), 3u);
    EXPECT_EQ(page2[page2.size() - 2].text, " "); // footer text
    EXPECT_EQ(page2.back().text, "i");
}

} // namespace
} // namespace lfb::test
