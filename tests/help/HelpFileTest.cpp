// LEAFBOOK.HLP as the build makes it, read back with the help viewer's reader: what the program
// asks of its help file (the contents, the dialogs' keywords) is there, and every link and the
// browse sequence lead to topics of the file.
#include "helpfile/HelpFileReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace lfb {
namespace {

using help::HelpFile;
using help::Hotspot;
using help::Topic;

constexpr const char* kHelpFile = LEAFBOOKS_HELP_FILE;
constexpr const char* kHelpSource = LEAFBOOKS_HELP_SOURCE;
constexpr const char* kIdLine = "#TOPIC";
constexpr const char* kTitle = "LeafBooks Help";

constexpr const char* kDialogKeywords[] = {
    "Select Topic Dialog Box",
    "Insert Jump Dialog Box",
    "LeafBooks Help Generation Dialog Box",
};

std::size_t TopicsInSource() {
    std::ifstream in(kHelpSource);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.rfind(kIdLine, 0) == 0;
    return count;
}

class HelpFileTest : public ::testing::Test {
protected:
    HelpFileTest() { read = help::readHelpFile(kHelpFile, file, error); }

    HelpFile file;
    std::string error;
    bool read = false;
};

TEST_F(HelpFileTest, OpensAtTheContentsWithTheBrowseButtons) {
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(file.title, kTitle);
    EXPECT_TRUE(file.wantsBrowseButtons());
    const Topic* contents = file.contentsTopic();
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->title, "Contents");
    EXPECT_EQ(file.topics.size(), TopicsInSource());
}

TEST_F(HelpFileTest, EachKeywordOfTheDialogsFindsItsTopic) {
    ASSERT_TRUE(read) << error;
    for (const char* keyword : kDialogKeywords) {
        const help::Keyword* k = file.findKeyword(keyword);
        ASSERT_NE(k, nullptr) << keyword;
        const auto topics = file.topicsOf(*k);
        ASSERT_EQ(topics.size(), 1u) << keyword;
        EXPECT_EQ(topics.front()->title, keyword);
    }
}

TEST_F(HelpFileTest, EveryJumpAndPopupLeadsToATopic) {
    ASSERT_TRUE(read) << error;
    std::size_t jumps = 0, popups = 0;
    for (const Topic& t : file.topics)
        for (const Hotspot& h : t.hotspots) {
            (h.kind == Hotspot::Kind::Popup ? popups : jumps) += 1;
            EXPECT_NE(file.topicByHash(h.target), nullptr) << "a link in " << t.title;
        }
    // The contents lists every other topic; the help uses both kinds of link.
    EXPECT_GE(jumps, file.topics.size() - 1);
    EXPECT_GT(popups, 0u);
}

TEST_F(HelpFileTest, TheBrowseSequenceRunsFromTheContentsThroughEveryTopic) {
    ASSERT_TRUE(read) << error;
    std::set<std::uint32_t> seen;
    const Topic* at = file.contentsTopic();
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->browsePrev, help::kNoOffset);
    while (at && seen.insert(at->offset).second)
        at = at->browseNext == help::kNoOffset ? nullptr : file.topicAt(at->browseNext);
    EXPECT_EQ(at, nullptr) << "the sequence runs in a circle";
    EXPECT_EQ(seen.size(), file.topics.size());
}

} // namespace
} // namespace lfb
