// Printing a text buffer, a topic and a list of topics with its table of contents.
#include "printing/PrintServices.h"
#include "PrintFixture.h"
#include "TempDir.h"
#include "printing/Printout.h"
#include "printing/TopicSource.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

class Services : public PrintFixture {
protected:
    // A topic whose work file holds `bytes` exactly.
    void addTopic(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_.path() / ("N" + std::to_string(topics_.names().size()));
        std::ofstream(path, std::ios::binary) << bytes;
        topics_.add(name, path.string());
    }
    void addMissingTopic(const std::string& name) {
        topics_.add(name, (dir_.path() / "missing").string());
    }
    bool printAll(const std::string& title, const std::string& header, bool contents) {
        return PrintTopicList(nullptr, title, header, topics_, topics_.names(), contents);
    }
    // Body texts of every page in order, footers left out.
    std::vector<std::string> allBodyTexts() const {
        std::vector<std::string> out;
        for (int page = 1; page <= printers.log.pagesStarted(); ++page)
            for (const auto& t : bodyTexts(page))
                out.push_back(t);
        return out;
    }

    TopicFileList topics_;

private:
    TempDir dir_;
};

TEST_F(Services, EmptyBufferPrintsOnePageWithOnlyItsNumber) {
    EXPECT_TRUE(PrintTextBuffer(nullptr, "Empty", ""));
    ASSERT_EQ(log().pagesStarted(), 1);
    const auto draws = log().onPage(1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, "1");
    EXPECT_EQ(draws[0].kind, DrawCall::Kind::Right);
    EXPECT_EQ(draws[0].x, kRight);
    EXPECT_EQ(draws[0].y, kFooterY);
}

TEST_F(Services, BufferBlankLinesSurviveOnlyWithCarriageReturns) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, int>> lines;
    };
    const Case cases[] = {
        {"a\r\n\r\nb\r\n", {{"a", kFirstLine}, {"b", kFirstLine + 2 * kLine}}},
        {"a\n\nb\n", {{"a", kFirstLine}, {"b", kFirstLine + kLine}}},
        {"\n\na", {{"a", kFirstLine}}},
    };
    for (const Case& c : cases) {
        log() = {};
        EXPECT_TRUE(PrintTextBuffer(nullptr, "Blank", c.text));
        std::vector<std::pair<std::string, int>> got;
        for (const auto& d : log().onPage(1))
            if (d.kind == DrawCall::Kind::Tabbed)
                got.emplace_back(d.text, d.y);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(Services, TopicsWithHeadingFooterAndContents) {
    addTopic("Apples", "Red\r\n\r\nand green\r\n");
    addTopic(std::string(45, 'P'), "stone fruit\x1A"
                                   "after end of text\r\n");
    EXPECT_TRUE(printAll("Fruit Book", "Fruit", true));

    EXPECT_EQ(bodyTexts(1),
              (std::vector<std::string>{"Fruit", std::string(78, '_'), "Apples", "Red", "and green",
                                        std::string(45, 'P'), "stone fruit"}));
    const auto page1 = log().onPage(1);
    EXPECT_EQ(page1[2].font.weight, 700); // the topic name
    EXPECT_TRUE(page1[2].font.underline);
    EXPECT_EQ(page1[2].y, kFirstLine);
    EXPECT_EQ(page1[3].y, kFirstLine + 3 * kLine); // two empty lines under the name
    EXPECT_EQ(page1[4].y, kFirstLine + 5 * kLine); // the empty line of the text
    EXPECT_EQ(page1[5].y, kFirstLine + 9 * kLine); // three empty lines after a topic
    // The first page's footer names the topic printed last on it.
    EXPECT_THAT(log().textsOnPage(1), ::testing::Contains(std::string(40, 'P') + "..."));
    EXPECT_THAT(log().textsOnPage(1), ::testing::Contains("Page 1"));

    // The contents page: date line, title, entries; no header; the title in the footer.
    ASSERT_EQ(log().pagesStarted(), 2);
    const auto page2 = log().onPage(2);
    ASSERT_EQ(page2.size(), 7u);
    EXPECT_EQ(page2[0].kind, DrawCall::Kind::Tabbed);
    EXPECT_EQ(page2[0].x, kLeft);
    EXPECT_EQ(page2[0].y, kFirstLine);
    EXPECT_EQ(page2[0].text.size(), 24u);
    EXPECT_EQ(page2[1].text, "Fruit Book");
    EXPECT_EQ(page2[1].kind, DrawCall::Kind::Centred);
    EXPECT_EQ(page2[1].rect,
              (DeviceRect{kLeft, kFirstLine + 4 * kLine, kRight, kFirstLine + 5 * kLine}));
    EXPECT_EQ(page2[1].font.weight, 700);
    EXPECT_EQ(page2[2].text, "Apples" + std::string(54, '.') + "   1\n");
    EXPECT_EQ(page2[2].y, kFirstLine + 8 * kLine);
    EXPECT_EQ(page2[2].kind, DrawCall::Kind::Centred);
    EXPECT_EQ(page2[3].text, std::string(45, 'P') + std::string(15, '.') + "   1\n");
    EXPECT_EQ(page2[4].text, std::string(78, '_'));
    EXPECT_EQ(page2[5].text, "Fruit");
    EXPECT_EQ(page2[6].text, "i");
    EXPECT_EQ(page2[0].font.weight, 400);
}

TEST_F(Services, MissingWorkFileStopsTheListButContentsFollow) {
    addTopic("First", "one\n");
    addMissingTopic("Second");
    addTopic("Third", "three\n");
    EXPECT_FALSE(printAll("Stops", "", true));
    EXPECT_THAT(ui.boxes, IsEmpty());
    const auto texts = allBodyTexts();
    EXPECT_THAT(texts, ::testing::Contains("First"));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("Third")));
    EXPECT_THAT(texts, ::testing::Contains("First" + std::string(55, '.') + "   1\n"));
    EXPECT_EQ(texts.size(), 5u); // First, one, date, title, one entry
    EXPECT_TRUE(log().has("endDoc"));
}

TEST_F(Services, TopicStartsOnNewPageUnlessSixLinesFit) {
    // After a topic of t lines the next name would be line t + 6 of the page.
    for (const auto& [lines, page] : {std::pair{40, 1}, std::pair{41, 2}}) {
        log() = {};
        topics_ = {};
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "l\n";
        addTopic("Long", text);
        addTopic("Next", "n\n");
        ASSERT_TRUE(printAll("Room", "", false));
        int namePage = 0;
        for (const auto& d : log().draws)
            if (d.text == "Next")
                namePage = d.page;
        EXPECT_EQ(namePage, page) << lines;
    }
}

TEST_F(Services, TopicNameNeverAloneAtPageBottom) {
    for (int i = 0; i < 30; ++i)
        addTopic("Topic " + std::to_string(i),
                 std::string(static_cast<std::size_t>(i * 7 % 23), '\n') + "end\n");
    ASSERT_TRUE(printAll("Many", "", true));
    for (const auto& d : log().draws)
        if (d.text.starts_with("Topic ") && d.font.weight == 700) {
            EXPECT_LE(d.y + 2 * kLine, kLastLine) << d.text << " on page " << d.page;
        }
}

TEST_F(Services, LongTopicReadUpToTheBufferLess1) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += std::string(50, 'a') + "\r\n"; // 51 bytes a line once read
    addTopic("Big", text);
    ASSERT_TRUE(printAll("Big", "", false));
    const auto texts = allBodyTexts();
    // 39999 bytes: 784 whole lines and 15 characters of the next.
    EXPECT_EQ(texts.size(), 1u + 784u + 1u);
    EXPECT_EQ(texts.back(), std::string(15, 'a'));
}

TEST(TextMode, CarriageReturnsDroppedControlZEnds) {
    const TempDir dir;
    const auto path = dir.path() / "TEXTMODE.TXT";
    std::ofstream(path, std::ios::binary) << "a\r\nb\rc\x1A"
                                             "d";
    EXPECT_EQ(ReadTextMode(path.string(), 16), "a\nbc");
    EXPECT_EQ(ReadTextMode(path.string(), 2), "a\n");
    fs::remove(path);
    EXPECT_EQ(ReadTextMode(path.string(), 16), std::nullopt);
}

} // namespace
} // namespace lfb::test
