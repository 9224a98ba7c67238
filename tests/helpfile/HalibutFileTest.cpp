// The reader on files written by halibut, an independent help writer.
#include "TestFiles.h"

#include "helpfile/ContextHash.h"
#include "helpfile/Macro.h"

#include <gmock/gmock.h>

using namespace lfb::help;
using namespace lfb::help::test;
using ::testing::ElementsAre;

namespace {

const Topic& topicTitled(const HelpFile& f, const std::string& title) {
    for (const Topic& t : f.topics)
        if (t.title == title)
            return t;
    ADD_FAILURE() << "no topic " << title;
    static const Topic none;
    return none;
}

std::vector<std::string> browseForward(const HelpFile& f) {
    std::vector<std::string> seen;
    for (const Topic* t = f.contentsTopic(); t && seen.size() <= f.topics.size();
         t = f.topicAt(t->browseNext))
        seen.push_back(t->title);
    return seen;
}

std::vector<std::string> browseBackward(const HelpFile& f) {
    std::vector<std::string> seen;
    for (const Topic* t = &f.topics.back(); t && seen.size() <= f.topics.size();
         t = f.topicAt(t->browsePrev))
        seen.push_back(t->title);
    return seen;
}

const std::vector<std::string> kGuideTitles = {
    "Contents",
    "Chapter 1: Planning beds",
    "Section 1.1: Making a new bed",
    "Section 1.2: Choosing the soil",
    "Chapter 2: Sowing seeds",
    "Chapter 3: The watering schedule",
};

TEST(HalibutGuide, TopicsSettingsAndTitles) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    EXPECT_EQ(titles(f), kGuideTitles);
    EXPECT_EQ(f.title, "Garden Planner Help");
    EXPECT_EQ(f.windowTitle(), "Garden Planner Help");
    ASSERT_NE(f.contentsTopic(), nullptr);
    EXPECT_EQ(f.contentsTopic()->title, "Contents");
    EXPECT_TRUE(f.wantsBrowseButtons());
    for (const Topic& t : f.topics) {
        ASSERT_EQ(f.titleIndex.count(t.offset), 1u) << t.title;
        EXPECT_EQ(f.titleIndex.at(t.offset), t.title);
        // halibut puts each topic's heading in the non-scrolling region.
        ASSERT_FALSE(t.paragraphs.empty());
        EXPECT_TRUE(t.paragraphs.front().nonScrolling);
        EXPECT_FALSE(t.paragraphs.back().nonScrolling);
    }
}

TEST(HalibutGuide, BrowseSequenceRunsThroughAllTopicsBothWays) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    EXPECT_EQ(browseForward(f), kGuideTitles);
    std::vector<std::string> reversed(kGuideTitles.rbegin(), kGuideTitles.rend());
    EXPECT_EQ(browseBackward(f), reversed);
}

TEST(HalibutGuide, ContextStringsFindTheirSections) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    const std::pair<const char*, const char*> cases[] = {
        {"planning_beds", "Chapter 1: Planning beds"},
        {"NEW_BED", "Section 1.1: Making a new bed"}, // context strings ignore case
        {"sowing", "Chapter 2: Sowing seeds"},
        {"watering_schedule", "Chapter 3: The watering schedule"},
        {"Top", "Contents"},
    };
    for (const auto& [context, title] : cases) {
        const Topic* t = f.topicByContext(context);
        ASSERT_NE(t, nullptr) << context;
        EXPECT_EQ(t->title, title) << context;
    }
    EXPECT_EQ(f.topicByContext("no_such_context"), nullptr);
}

TEST(HalibutGuide, EveryJumpLandsOnATopicAndCrossReferencesLandRight) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    int jumps = 0;
    for (const Topic& t : f.topics)
        for (const Hotspot& h : t.hotspots) {
            EXPECT_EQ(h.kind, Hotspot::Kind::Jump);
            EXPECT_TRUE(h.marked);
            EXPECT_NE(f.topicByHash(h.target), nullptr) << t.title;
            ++jumps;
        }
    EXPECT_EQ(jumps, 3 + 4 + 1);

    const Topic& beds = topicTitled(f, "Chapter 1: Planning beds");
    std::vector<std::string> targets;
    for (const Paragraph& p : beds.paragraphs)
        for (const lfb::help::Run& r : p.runs)
            if (r.hotspot >= 0)
                targets.push_back(
                    r.text + " -> " +
                    f.topicByHash(beds.hotspots[static_cast<std::size_t>(r.hotspot)].target)
                        ->title);
    EXPECT_THAT(targets,
                ElementsAre("chapter 2 -> Chapter 2: Sowing seeds",
                            "chapter 3 -> Chapter 3: The watering schedule",
                            "Section 1.1: Making a new bed -> Section 1.1: Making a new bed",
                            "Section 1.2: Choosing the soil -> Section 1.2: Choosing the soil"));
}

TEST(HalibutGuide, KeywordsListTheirTopicsInIndexOrder) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    std::vector<std::string> words;
    for (const Keyword& k : f.keywords)
        words.push_back(k.text);
    EXPECT_THAT(words,
                ElementsAre("bed", "beds, new", "schedule", "seeds", "soil types", "watering"));

    const Keyword* watering = f.findKeyword("WATERING");
    ASSERT_NE(watering, nullptr);
    std::vector<std::string> found;
    for (const Topic* t : f.topicsOf(*watering))
        found.push_back(t->title);
    EXPECT_THAT(found, ElementsAre("Contents", "Chapter 2: Sowing seeds"));

    EXPECT_EQ(f.keywords[f.keywordPosition("s")].text, "schedule");
    EXPECT_EQ(f.keywords[f.keywordPosition("SOI")].text, "soil types");
    EXPECT_EQ(f.keywordPosition("zebra"), f.keywords.size());
    EXPECT_EQ(f.findKeyword("wat"), nullptr);
}

TEST(HalibutGuide, TextKeepsFontsTabsAndIndents) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    const Topic& newBed = topicTitled(f, "Section 1.1: Making a new bed");
    EXPECT_THAT(bodyText(newBed),
                ElementsAre("To make a new bed:", "1.\tChoose New Bed from the Garden menu.",
                            "2.\tType the bed's name and size.", "3.\tPress OK."));
    const Paragraph& step = newBed.paragraphs[2];
    EXPECT_GT(step.leftIndent, 0);
    EXPECT_LT(step.firstLineIndent, 0);
    ASSERT_EQ(step.tabs.size(), 1u);
    EXPECT_EQ(step.tabs[0].position, step.leftIndent);

    std::vector<std::string> styled;
    for (const lfb::help::Run& r : step.runs)
        if (r.kind == lfb::help::Run::Kind::Text) {
            const Font& font = f.font(r.font);
            styled.push_back(r.text + "/" + font.face + (font.italic ? "/italic" : ""));
        }
    EXPECT_THAT(styled, ElementsAre("1./Times New Roman", "Choose /Times New Roman",
                                    "New Bed/Times New Roman/italic", " from the /Times New Roman",
                                    "Garden/Courier New", " menu./Times New Roman"));
    const Font& heading = f.font(newBed.paragraphs.front().runs.front().font);
    EXPECT_TRUE(heading.bold);
    EXPECT_GT(heading.halfPoints, f.font(step.runs.front().font).halfPoints);
}

TEST(HalibutGuide, MacrosOfConfigurationAndTopicsParse) {
    const HelpFile f = loadHalibutFile("guide.hlp");
    const std::vector<MacroCall> button = parseMacros(f.configMacros.at(1));
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ(button[0].name, "CreateButton");
    EXPECT_THAT(button[0].args, ElementsAre("btn_up", "&Up", "Contents()"));

    const Topic& newBed = topicTitled(f, "Section 1.1: Making a new bed");
    ASSERT_EQ(newBed.entryMacros.size(), 1u);
    const std::vector<MacroCall> entry = parseMacros(newBed.entryMacros[0]);
    ASSERT_EQ(entry.size(), 2u);
    EXPECT_EQ(entry[0].name, "ChangeButtonBinding");
    ASSERT_EQ(entry[0].args.size(), 2u);
    const std::vector<MacroCall> binding = parseMacros(entry[0].args[1]);
    ASSERT_EQ(binding.size(), 1u);
    EXPECT_EQ(binding[0].name, "JumpId");
    EXPECT_THAT(binding[0].args, ElementsAre("", "planning_beds"));
    EXPECT_EQ(entry[1].name, "EnableButton");
}

TEST(HalibutLarge, ManyBlocksAndMultiPageTreesReadCompletely) {
    const HelpFile f = loadHalibutFile("large.hlp");
    ASSERT_EQ(f.topics.size(), 61u);
    EXPECT_GT(f.topics.back().offset >> 15, 1u) << "the topics should span several topic blocks";
    for (int s = 1; s <= 60; ++s) {
        const Topic& t = f.topics[static_cast<std::size_t>(s)];
        EXPECT_EQ(t.title,
                  "Chapter " + std::to_string(s) + ": Section number " + std::to_string(s));
        ASSERT_EQ(bodyText(t).size(), 2u) << t.title;
        EXPECT_EQ(bodyText(t)[1], "A second paragraph of section " + std::to_string(s) +
                                      " to fill the topic blocks with text.");
    }
    EXPECT_EQ(browseForward(f).size(), 61u);
    EXPECT_EQ(browseBackward(f).size(), 61u);

    ASSERT_EQ(f.keywords.size(), 360u);
    for (const Keyword& k : f.keywords) {
        ASSERT_EQ(k.topicOffsets.size(), 1u) << k.text;
        const Topic* t = f.topicAt(k.topicOffsets[0]);
        ASSERT_NE(t, nullptr) << k.text;
        const std::string section = k.text.substr(5, k.text.rfind(' ') - 5);
        EXPECT_EQ(t->title, "Chapter " + section + ": Section number " + section) << k.text;
    }
    for (const Topic& t : f.topics)
        for (const Hotspot& h : t.hotspots)
            EXPECT_NE(f.topicByHash(h.target), nullptr) << t.title;
}

} // namespace
