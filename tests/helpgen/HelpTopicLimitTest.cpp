// WinHelp's topic limit: the automatic contents topic counts, a topic named Contents takes its
// place.
#include "helpgen/HelpTopicLimit.h"
#include "ScriptedUi.h"

#include <gmock/gmock.h>

namespace lfb::test {
namespace {

TEST(WinHelpTopicLimit, CountsTheContentsTopicOnce) {
    const struct {
        std::size_t topics;
        bool namedContents;
        bool fits;
    } cases[] = {
        {0, false, true},         {32766, false, true}, {32767, false, false},
        {32767, true, true},      {32768, true, false}, {100000, false, false},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        const std::size_t help = WinHelpTopicCount(c.topics, c.namedContents);
        EXPECT_EQ(CheckWinHelpTopicLimit(help, "X"), c.fits) << c.topics << " " << c.namedContents;
        EXPECT_EQ(ui.boxes.size(), c.fits ? 0u : 1u);
    }
}

TEST(WinHelpTopicLimit, ADictionaryCountsItsContentsTopicInAnyCase) {
    TStringDict topics;
    topics.AddTopic("Alpha", "/n/1");
    EXPECT_EQ(WinHelpTopicCount(topics), 2u);
    topics.AddTopic("cONTENTS", "/n/2");
    EXPECT_EQ(WinHelpTopicCount(topics), 2u);
}

} // namespace
} // namespace lfb::test
