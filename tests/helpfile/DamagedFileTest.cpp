// Damaged and unsupported files: the reader answers false with a reason, never reads outside
// the data (run under the sanitizers to see it), and never loops.
#include "HelpFileBuilder.h"
#include "TestFiles.h"

#include "helpfile/HelpContainer.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

using namespace lfb::help;
using namespace lfb::help::test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::vector<std::uint8_t> smallBuiltFile(bool lz77, bool hall = false) {
    HelpPlan plan;
    plan.lz77 = lz77;
    plan.hall = hall;
    plan.phrases = {"topic"};
    plan.config = {"BrowseButtons()"};
    for (int t = 0; t < 3; ++t) {
        TopicPlan topic;
        topic.title = "Topic " + std::to_string(t);
        topic.contexts = {"t" + std::to_string(t)};
        topic.keywords = {"key " + std::to_string(t)};
        ParagraphPlan p;
        p.text("The text of topic ")
            .jump("t0", "zero")
            .tab()
            .popup("t1", "one")
            .lineBreak()
            .text("end");
        p.tabs = {{100, 1}};
        topic.paragraphs = {p};
        plan.topics.push_back(topic);
    }
    return buildHelpFile(plan);
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string parseError(const std::vector<std::uint8_t>& bytes) {
    HelpFile f;
    std::string error;
    EXPECT_FALSE(parseHelpFile(bytes, f, error));
    EXPECT_FALSE(error.empty());
    return error;
}

// Every damage of the kinds below must end in a result, true or false, without a fault.
void survivesAllDamage(const std::vector<std::uint8_t>& good) {
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<std::uint8_t> cut(good.begin(),
                                            good.begin() + static_cast<std::ptrdiff_t>(n));
        HelpFile f;
        std::string error;
        const bool read = parseHelpFile(cut, f, error);
        if (n < lfb::winhelp::kHelpFileHeaderSize) {
            EXPECT_FALSE(read);
        }
    }
    for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
        for (std::size_t i = 0; i < good.size(); ++i) {
            std::vector<std::uint8_t> bad = good;
            bad[i] ^= flip;
            HelpFile f;
            std::string error;
            if (!parseHelpFile(bad, f, error)) {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

TEST(DamagedFile, EveryCutAndFlippedByteOfABuiltFileIsSurvived) {
    survivesAllDamage(smallBuiltFile(false));
    survivesAllDamage(smallBuiltFile(true));
    survivesAllDamage(smallBuiltFile(false, true));
}

TEST(DamagedFile, EveryCutAndFlippedByteOfAHalibutFileIsSurvived) {
    survivesAllDamage(fileBytes(halibutFile("guide.hlp")));
}

TEST(DamagedFile, ReasonsNameWhatIsWrong) {
    EXPECT_EQ(parseError({}), "not a Windows help file");
    std::vector<std::uint8_t> bytes = smallBuiltFile(false);
    bytes[0] ^= 0x01;
    EXPECT_EQ(parseError(bytes), "not a Windows help file");

    HelpPlan old;
    old.minorVersion = 15;
    old.topics = {TopicPlan{"Old", {}, {}, {}, {}, true, {}}};
    EXPECT_THAT(parseError(buildHelpFile(old)), HasSubstr("3.0"));

    HelpPlan unknownCommand;
    ParagraphPlan p;
    p.text("x").rawCommand({0x99});
    unknownCommand.topics = {TopicPlan{"T", {}, {}, {}, {p}, true, {}}};
    EXPECT_THAT(parseError(buildHelpFile(unknownCommand)),
                StartsWith("|TOPIC: unknown formatting command"));
}

TEST(DamagedFile, MissingTopicFileIsReported) {
    std::vector<std::uint8_t> bytes = smallBuiltFile(false);
    // Rename |TOPIC in the directory, which the builder writes last.
    const std::string name = "|TOPIC";
    const auto at = std::find_end(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *(at + 5) = 'X';
    EXPECT_EQ(parseError(bytes), "no |SYSTEM or |TOPIC in the help file");
}

TEST(DamagedFile, TopicLinkPointingBackIsRefusedNotFollowedForever) {
    std::vector<std::uint8_t> bytes = smallBuiltFile(false);
    const HelpContainer container(bytes);
    const std::uint32_t topicAt = container.directory().at("|TOPIC");
    // The first link follows the internal file header and the first block header; its
    // "next" field is its fourth long. Point it at itself.
    const std::size_t next = topicAt + lfb::winhelp::kFileHeaderSize + 12 + 12;
    bytes[next] = 12;
    bytes[next + 1] = bytes[next + 2] = bytes[next + 3] = 0;
    EXPECT_EQ(parseError(bytes), "|TOPIC: topic links out of order");
}

TEST(DamagedFile, MissingOrUnreadablePathIsReported) {
    HelpFile f;
    std::string error;
    EXPECT_FALSE(readHelpFile(halibutFile("no-such-file.hlp"), f, error));
    EXPECT_EQ(error, "cannot open the file");
    EXPECT_FALSE(readHelpFile(LEAFBOOKS_HELP_TEST_DATA, f, error)); // a directory
}

} // namespace
