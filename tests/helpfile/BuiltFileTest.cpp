// The reader on files laid out by the test builder: what halibut never writes (LZ77-packed
// blocks, phrase compression, popups, macros, tables, context numbers, deep B+ trees).
#include "HelpFileBuilder.h"
#include "TestFiles.h"

#include "helpfile/ContextHash.h"

#include <gmock/gmock.h>

using namespace lfb::help;
using namespace lfb::help::test;
using ::testing::ElementsAre;

namespace {

constexpr int kLongParagraphs = 250;

std::string longParagraph(int n) {
    return "Paragraph " + std::to_string(n) +
           ": the garden is planned bed by bed, and every bed is planted, watered and weeded in "
           "its turn, so that the whole garden grows well through the summer months.";
}

HelpPlan samplePlan() {
    HelpPlan s;
    s.title = "Built Help";
    s.config = {"BrowseButtons()"};
    s.contentsContext = "overview";
    s.fonts = {FontPlan{"Arial", 20}, FontPlan{"Arial", 28, true},
               FontPlan{"Courier New", 20, false, true}};
    s.phrases = {"the garden", "bed", "watered"};

    TopicPlan intro;
    intro.title = "Introduction";
    intro.contexts = {"intro"};
    intro.keywords = {"start", "garden"};
    ParagraphPlan heading;
    heading.nonScrolling = true;
    heading.font(1).text("Introduction");
    ParagraphPlan body;
    body.font(0)
        .text("Read the ")
        .jump("overview", "overview")
        .text(" or the ")
        .popup("term", "definition")
        .text(".");
    intro.paragraphs = {heading, body};

    TopicPlan overview;
    overview.title = "Overview";
    overview.contexts = {"overview", "contents"};
    overview.keywords = {"garden"};
    overview.mapNumbers = {100};
    for (int i = 0; i < kLongParagraphs; ++i) {
        ParagraphPlan p;
        p.text(longParagraph(i));
        overview.paragraphs.push_back(p);
    }

    TopicPlan term;
    term.title = "Definition";
    term.contexts = {"term"};
    term.inBrowse = false;
    term.mapNumbers = {200};
    ParagraphPlan definition;
    definition.font(2).text("A bed is a patch of the garden.");
    term.paragraphs = {definition};

    TopicPlan last;
    last.title = "Last Words";
    last.contexts = {"last"};
    last.keywords = {"end"};
    ParagraphPlan words;
    words.text("Back to ").jump("intro", "the start").text(".");
    last.paragraphs = {words};

    s.topics = {intro, overview, term, last};
    return s;
}

HelpFile parse(const std::vector<std::uint8_t>& bytes) {
    HelpFile f;
    std::string error;
    EXPECT_TRUE(parseHelpFile(bytes, f, error)) << error;
    return f;
}

struct Packing {
    bool lz77;
    bool phrases;
    bool hall;
};

class PackedFile : public ::testing::TestWithParam<Packing> {};

TEST_P(PackedFile, ReadsTheSameWhateverThePacking) {
    HelpPlan plan = samplePlan();
    plan.lz77 = GetParam().lz77;
    if (!GetParam().phrases)
        plan.phrases.clear();
    plan.hall = GetParam().hall;
    if (plan.hall) {
        // Enough phrases that some need the two-byte code.
        std::vector<std::string> many{"bed"};
        for (int i = 0; i < 140; ++i)
            many.push_back("zq" + std::to_string(i) + "x");
        many.push_back("the garden");
        many.push_back("watered");
        plan.phrases = many;
    }
    const std::vector<std::uint8_t> bytes = buildHelpFile(plan);
    const HelpFile f = parse(bytes);

    EXPECT_EQ(titles(f),
              (std::vector<std::string>{"Introduction", "Overview", "Definition", "Last Words"}));
    EXPECT_THAT(bodyText(f.topics[0]), ElementsAre("Read the overview or the definition."));
    const std::vector<std::string> overview = bodyText(f.topics[1]);
    ASSERT_EQ(overview.size(), static_cast<std::size_t>(kLongParagraphs));
    for (int i = 0; i < kLongParagraphs; ++i)
        ASSERT_EQ(overview[static_cast<std::size_t>(i)], longParagraph(i));
    EXPECT_THAT(bodyText(f.topics[2]), ElementsAre("A bed is a patch of the garden."));
    // The long topic pushes the later ones into another topic block.
    EXPECT_GE(f.topics[3].offset >> 15, 1u);

    EXPECT_EQ(f.contentsTopic(), &f.topics[1]);
    EXPECT_EQ(f.topicByContext("contents"), &f.topics[1]);
    EXPECT_EQ(f.topicByContext("last"), &f.topics[3]);
    EXPECT_EQ(f.topicByNumber(200), &f.topics[2]);
    EXPECT_EQ(f.topicByNumber(300), nullptr);
    EXPECT_EQ(f.topicAt(f.topics[3].browsePrev), &f.topics[1]);
    EXPECT_EQ(f.topics[3].browseNext, kNoOffset);
    EXPECT_EQ(f.topicAt(f.topics[0].browseNext), &f.topics[1]);

    const Keyword* garden = f.findKeyword("Garden");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(f.topicsOf(*garden), (std::vector<const Topic*>{&f.topics[0], &f.topics[1]}));
    for (const Topic& t : f.topics)
        EXPECT_EQ(f.titleIndex.at(t.offset), t.title);

    if (GetParam().phrases) {
        // Without its phrase table the text cannot be read: it really is compressed.
        std::vector<std::uint8_t> hidden = bytes;
        const std::string name = GetParam().hall ? "|PhrIndex" : "|Phrases";
        const auto at = std::find_end(hidden.begin(), hidden.end(), name.begin(), name.end());
        ASSERT_NE(at, hidden.end());
        *(at + 1) = 'X';
        HelpFile broken;
        std::string error;
        EXPECT_FALSE(parseHelpFile(hidden, broken, error));
        EXPECT_EQ(error, "|TOPIC: compressed topic text but no phrase table");
    }
}

INSTANTIATE_TEST_SUITE_P(Packings, PackedFile,
                         ::testing::Values(Packing{false, false, false},
                                           Packing{false, true, false}, Packing{true, false, false},
                                           Packing{true, true, false}, Packing{false, true, true},
                                           Packing{true, true, true}),
                         [](const auto& info) {
                             return std::string(info.param.lz77 ? "Lz77" : "Plain") +
                                    (info.param.hall      ? "Hall"
                                     : info.param.phrases ? "Phrases"
                                                          : "Text");
                         });

TEST(BuiltFile, HotspotsOfEveryKind) {
    HelpPlan plan = samplePlan();
    ParagraphPlan p;
    p.text("a ")
        .popup("term", "popup")
        .text(" b ")
        .unmarkedJump("last", "quiet")
        .text(" c ")
        .macro("JumpContents()", "macro")
        .text(" d ")
        .externalJump("other.hlp", "elsewhere", "far");
    plan.topics[3].paragraphs.push_back(p);
    const HelpFile f = parse(buildHelpFile(plan));
    const Topic& t = f.topics[3];
    ASSERT_EQ(t.hotspots.size(), 5u);
    EXPECT_EQ(t.hotspots[0].kind, Hotspot::Kind::Jump);
    EXPECT_EQ(f.topicByHash(t.hotspots[0].target), &f.topics[0]);

    const Hotspot& popup = t.hotspots[1];
    EXPECT_EQ(popup.kind, Hotspot::Kind::Popup);
    EXPECT_TRUE(popup.marked);
    EXPECT_EQ(popup.target, contextHash("term"));

    const Hotspot& quiet = t.hotspots[2];
    EXPECT_EQ(quiet.kind, Hotspot::Kind::Jump);
    EXPECT_FALSE(quiet.marked);

    EXPECT_EQ(t.hotspots[3].kind, Hotspot::Kind::Macro);
    EXPECT_EQ(t.hotspots[3].macro, "JumpContents()");

    const Hotspot& far = t.hotspots[4];
    EXPECT_EQ(far.kind, Hotspot::Kind::Jump);
    EXPECT_EQ(far.externalFile, "other.hlp");
    EXPECT_EQ(far.target, contextHash("elsewhere"));

    std::vector<std::string> labels;
    for (const lfb::help::Run& r : t.paragraphs.back().runs)
        if (r.hotspot >= 0)
            labels.push_back(r.text);
    EXPECT_THAT(labels, ElementsAre("popup", "quiet", "macro", "far"));
}

TEST(BuiltFile, ParagraphFormattingAndTables) {
    HelpPlan plan = samplePlan();
    ParagraphPlan formatted;
    formatted.leftIndent = 40;
    formatted.firstLineIndent = -20;
    formatted.spaceAbove = 6;
    formatted.spaceBelow = 300; // needs the two-byte form
    formatted.centered = true;
    formatted.tabs = {{100, 0}, {200, 1}, {300, 2}};
    formatted.text("one").tab().text("two").lineBreak().text("three");
    ParagraphPlan row;
    ParagraphPlan left, right;
    left.text("left cell");
    right.text("right cell");
    row.cells = {left, right};
    plan.topics[2].paragraphs = {formatted, row};

    const HelpFile f = parse(buildHelpFile(plan));
    const std::vector<Paragraph>& ps = f.topics[2].paragraphs;
    ASSERT_EQ(ps.size(), 3u);
    const Paragraph& p = ps[0];
    EXPECT_EQ(p.plainText(), "one\ttwo\nthree");
    EXPECT_EQ(p.leftIndent, 40);
    EXPECT_EQ(p.firstLineIndent, -20);
    EXPECT_EQ(p.spaceAbove, 6);
    EXPECT_EQ(p.spaceBelow, 300);
    EXPECT_EQ(p.align, Paragraph::Align::Center);
    ASSERT_EQ(p.tabs.size(), 3u);
    EXPECT_EQ(p.tabs[0].position, 100);
    EXPECT_EQ(p.tabs[0].align, TabStop::Align::Left);
    EXPECT_EQ(p.tabs[1].align, TabStop::Align::Right);
    EXPECT_EQ(p.tabs[2].position, 300);
    EXPECT_EQ(p.tabs[2].align, TabStop::Align::Center);
    EXPECT_EQ(p.table, -1);

    ASSERT_EQ(f.topics[2].tables.size(), 1u);
    EXPECT_EQ(f.topics[2].tables[0].columns.size(), 2u);
    EXPECT_EQ(ps[1].plainText(), "left cell");
    EXPECT_EQ(ps[1].table, 0);
    EXPECT_EQ(ps[1].column, 0);
    EXPECT_TRUE(ps[1].cellStart);
    EXPECT_EQ(ps[2].plainText(), "right cell");
    EXPECT_EQ(ps[2].column, 1);
}

TEST(BuiltFile, NonScrollingRegionAndFonts) {
    const HelpFile f = parse(buildHelpFile(samplePlan()));
    const Topic& intro = f.topics[0];
    ASSERT_EQ(intro.paragraphs.size(), 2u);
    EXPECT_TRUE(intro.paragraphs[0].nonScrolling);
    EXPECT_FALSE(intro.paragraphs[1].nonScrolling);
    EXPECT_FALSE(f.topics[1].paragraphs[0].nonScrolling);

    const Font& heading = f.font(intro.paragraphs[0].runs[0].font);
    EXPECT_EQ(heading.face, "Arial");
    EXPECT_EQ(heading.halfPoints, 28);
    EXPECT_TRUE(heading.bold);
    const Font& code = f.font(f.topics[2].paragraphs[0].runs[0].font);
    EXPECT_EQ(code.face, "Courier New");
    EXPECT_TRUE(code.italic);
    EXPECT_EQ(f.font(99).face, ""); // an unknown font number falls back to the default
}

TEST(BuiltFile, WithoutContentsRecordTheFirstTopicIsTheContents) {
    HelpPlan plan = samplePlan();
    plan.contentsContext.clear();
    plan.config.clear();
    const HelpFile f = parse(buildHelpFile(plan));
    EXPECT_EQ(f.contentsTopic(), &f.topics[0]);
    EXPECT_FALSE(f.wantsBrowseButtons());
}

TEST(BuiltFile, ChainWithoutClosingHeaderKeepsAnEmptyLastTopic) {
    HelpPlan plan = samplePlan();
    plan.closingHeader = false;
    plan.topics.push_back(TopicPlan{"Empty End", {"empty"}, {}, {}, {}, true, {}});
    const HelpFile f = parse(buildHelpFile(plan));
    ASSERT_EQ(f.topics.size(), 5u);
    EXPECT_EQ(f.topics.back().title, "Empty End");
    EXPECT_TRUE(f.topics.back().paragraphs.empty());
    EXPECT_EQ(f.topicByContext("empty"), &f.topics.back());
}

TEST(BuiltFile, DeepTreesWithManyEntriesReadInKeyOrder) {
    HelpPlan plan;
    plan.treePageSize = 128; // a few entries per page: three levels of pages
    for (int t = 0; t < 50; ++t) {
        TopicPlan topic;
        topic.title = "Topic " + std::to_string(t);
        topic.contexts = {"ctx_" + std::to_string(t), "alt_" + std::to_string(t)};
        for (int k = 0; k < 4; ++k)
            topic.keywords.push_back("word " + std::to_string(t * 4 + k + 1000));
        ParagraphPlan p;
        p.text("Text of topic " + std::to_string(t));
        topic.paragraphs = {p};
        plan.topics.push_back(topic);
    }
    const HelpFile f = parse(buildHelpFile(plan));
    ASSERT_EQ(f.keywords.size(), 200u);
    for (std::size_t k = 0; k < 200; ++k) {
        EXPECT_EQ(f.keywords[k].text, "word " + std::to_string(k + 1000));
        EXPECT_EQ(f.topicAt(f.keywords[k].topicOffsets.at(0)), &f.topics[k / 4]);
    }
    EXPECT_EQ(f.contexts.size(), 100u);
    for (int t = 0; t < 50; ++t)
        EXPECT_EQ(f.topicByContext("alt_" + std::to_string(t)),
                  &f.topics[static_cast<std::size_t>(t)]);
    EXPECT_EQ(f.titleIndex.size(), 50u);
}

} // namespace
