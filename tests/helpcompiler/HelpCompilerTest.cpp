#include "CompileFixture.h"
#include "WorkedExample.h"
#include "helpcompiler/ContextHash.h"
#include "helpcompiler/IndexFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

namespace lfb::hc {
namespace {

using test::Compiled;
using test::CompileSources;

const char* kWorkedHeader = "/* Alpha */\r\n#define MYBOOK0001 0x101\r\n\r\n"
                            "/* Beta */\r\n#define MYBOOK0002 0x102\r\n\r\n";

std::string Str(const Bytes& b) {
    return std::string(reinterpret_cast<const char*>(b.data()));
}

std::size_t TitleEntrySize(const std::uint8_t* p) {
    return 4 + std::strlen(reinterpret_cast<const char*>(p + 4)) + 1;
}
std::size_t KeywordEntrySize(const std::uint8_t* p) {
    return std::strlen(reinterpret_cast<const char*>(p)) + 1 + 6;
}

// The topic a context string leads to, looked up in |CONTEXT as a viewer does.
const test::TopicEntry* Lookup(const Compiled& c, std::uint32_t hash) {
    auto tree = c.reader.file("|CONTEXT");
    if (!tree)
        return nullptr;
    auto entry = c.reader.findLong(*tree, static_cast<std::int32_t>(hash), 8);
    if (!entry)
        return nullptr;
    const std::uint32_t offset = ReadU32(entry->data() + 4);
    for (const auto& t : c.topics)
        if (t.offset == offset)
            return &t;
    return nullptr;
}

std::string CompressedOrNot(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Compressed" : "Uncompressed";
}

class WorkedExample : public ::testing::TestWithParam<bool> {};

TEST_P(WorkedExample, CompilesToAHelpFileReadersUnderstand) {
    Compiled c;
    CompileSources(c, test::WorkedExampleRtf(), kWorkedHeader, GetParam());
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    EXPECT_TRUE(c.result.diagnostics.all().empty()) << test::Lines(c.result.diagnostics);
    ASSERT_TRUE(c.opened) << c.reader.error();
    EXPECT_EQ(c.reader.systemMinor(), 21);
    EXPECT_EQ(c.reader.systemFlags(), GetParam() ? 4 : 0);
    EXPECT_EQ(c.reader.fileNames(),
              (std::vector<std::string>{"|CONTEXT", "|CTXOMAP", "|FONT", "|KWBTREE", "|KWDATA",
                                        "|KWMAP", "|SYSTEM", "|TOPIC", "|TTLBTREE"}));

    auto system = c.reader.systemRecords();
    EXPECT_EQ(Str(system[1].at(0)), "Test Help");
    EXPECT_EQ(system.count(2), 0u); // no copyright
    EXPECT_EQ(Str(system[4].at(0)), "BrowseButtons()");
    EXPECT_EQ(Str(system[8].at(0)), "(Help was generated using LeafBooks 1.0)");

    ASSERT_EQ(c.topics.size(), 3u);
    EXPECT_EQ(c.topics[0].title, "Contents");
    EXPECT_EQ(c.topics[1].title, "Alpha");
    EXPECT_EQ(c.topics[2].title, "Beta");
    EXPECT_EQ(ReadU32(system[3].at(0).data()), c.topics[0].offset);

    // Browse sequence Contents -> Alpha -> Beta.
    EXPECT_EQ(c.topics[0].browseBack, 0xFFFFFFFFu);
    EXPECT_EQ(c.topics[0].browseForward, c.topics[1].offset);
    EXPECT_EQ(c.topics[1].browseBack, c.topics[0].offset);
    EXPECT_EQ(c.topics[1].browseForward, c.topics[2].offset);
    EXPECT_EQ(c.topics[2].browseForward, 0xFFFFFFFFu);
    EXPECT_EQ(c.topics[1].nextTopic, c.topics[2].position);

    EXPECT_EQ(Lookup(c, ContextHash("CONTENTSLFB")), &c.topics[0]);
    EXPECT_EQ(Lookup(c, ContextHash("MYBOOK0001")), &c.topics[1]);
    EXPECT_EQ(Lookup(c, ContextHash("MYBOOK0002")), &c.topics[2]);

    // The contents list jumps to both topics; Alpha jumps to Beta, Beta pops up Alpha.
    std::vector<std::string> contentsLinks;
    for (const auto& r : c.topics[0].texts)
        for (const auto& h : r.hotspots) {
            EXPECT_TRUE(h.jump);
            contentsLinks.push_back(Lookup(c, h.hash)->title);
        }
    EXPECT_EQ(contentsLinks, (std::vector<std::string>{"Alpha", "Beta"}));
    const auto& see = c.topics[1].texts[2];
    EXPECT_EQ(see.text, "See Beta now.\r");
    ASSERT_EQ(see.hotspots.size(), 1u);
    EXPECT_TRUE(see.hotspots[0].jump);
    EXPECT_EQ(see.hotspots[0].hash, ContextHash("MYBOOK0002"));
    EXPECT_EQ(see.hotspots[0].text, "Beta");
    EXPECT_EQ(see.tabStops, std::vector<int>{36}); // \tx360, in half points
    const auto& back = c.topics[2].texts[2];
    ASSERT_EQ(back.hotspots.size(), 1u);
    EXPECT_FALSE(back.hotspots[0].jump);
    EXPECT_EQ(back.hotspots[0].hash, ContextHash("MYBOOK0001"));
    for (const auto& t : c.topics)
        for (const auto& r : t.texts)
            EXPECT_EQ(r.declaredLength, r.linkData2Size);

    // Titles by topic offset, keywords with their topics, [MAP] numbers.
    const auto titles = c.reader.leafEntries(*c.reader.file("|TTLBTREE"), TitleEntrySize);
    ASSERT_EQ(titles.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadU32(titles[i].data()), c.topics[i].offset);
        EXPECT_EQ(Str(Bytes(titles[i].begin() + 4, titles[i].end())), c.topics[i].title);
    }
    const Bytes kwdata = *c.reader.file("|KWDATA");
    const auto keywords = c.reader.leafEntries(*c.reader.file("|KWBTREE"), KeywordEntrySize);
    ASSERT_EQ(keywords.size(), 3u);
    const char* expected[] = {"Alpha", "Beta", "Contents"};
    const std::size_t topicOf[] = {1, 2, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string word = Str(keywords[i]);
        EXPECT_EQ(word, expected[i]);
        EXPECT_EQ(ReadU16(keywords[i].data() + word.size() + 1), 1);
        const std::uint32_t at = ReadU32(keywords[i].data() + word.size() + 3);
        EXPECT_EQ(ReadU32(kwdata.data() + at), c.topics[topicOf[i]].offset);
    }
    const Bytes kwmap = *c.reader.file("|KWMAP");
    EXPECT_EQ(kwmap, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    const Bytes map = *c.reader.file("|CTXOMAP");
    ASSERT_EQ(map.size(), 2u + 16u);
    EXPECT_EQ(ReadU16(map.data()), 2);
    EXPECT_EQ(ReadU32(map.data() + 2), 0x101u);
    EXPECT_EQ(ReadU32(map.data() + 6), c.topics[1].offset);
    EXPECT_EQ(ReadU32(map.data() + 10), 0x102u);
    EXPECT_EQ(ReadU32(map.data() + 14), c.topics[2].offset);

    const Bytes font = *c.reader.file("|FONT");
    EXPECT_EQ(ReadU16(font.data()), 1); // one face
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(font.data() + 8)), "ms sans serif");
}

INSTANTIATE_TEST_SUITE_P(CompressedAndNot, WorkedExample, ::testing::Bool(), CompressedOrNot);

std::vector<test::NotebookTopic> MakeBigNotebook(int topics, std::size_t lineLength) {
    std::vector<test::NotebookTopic> notebook;
    for (int i = 0; i < topics; ++i) {
        test::NotebookTopic t;
        char name[32];
        std::snprintf(name, sizeof name, "Topic %05d", i);
        t.name = name;
        char next[32];
        std::snprintf(next, sizeof next, "Topic %05d", (i + 1) % topics);
        std::string line = "Text of " + t.name + " with {braces} and \\backslash; ";
        while (line.size() < lineLength)
            line += "filler words that repeat, " + std::to_string(i * 31 % 977) + " ";
        t.lines = {line, "See [~JUMP " + std::string(next) + "] and [~REF " + t.name + "].", ""};
        notebook.push_back(t);
    }
    return notebook;
}

class BigNotebook : public ::testing::TestWithParam<bool> {};

TEST_P(BigNotebook, TopicsAcrossManyBlocksStayReachable) {
    const auto sources = test::WriteNotebook(MakeBigNotebook(400, 600), "BIG");
    Compiled c;
    CompileSources(c, sources.rtf, sources.header, GetParam());
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    ASSERT_TRUE(c.opened) << c.reader.error();
    ASSERT_EQ(c.topics.size(), 401u);
    EXPECT_GT(c.reader.blockCount(), 20u);
    EXPECT_LE(c.reader.maxDecodedBlock(), 16384u);
    for (std::size_t i = 0; i < c.topics.size(); ++i) {
        ASSERT_EQ(c.topics[i].number, i);
        char context[32];
        std::snprintf(context, sizeof context, "BIG%.4d", static_cast<int>(i));
        if (i > 0) {
            ASSERT_EQ(Lookup(c, ContextHash(context)), &c.topics[i]) << context;
        }
        if (i + 1 < c.topics.size()) {
            ASSERT_EQ(c.topics[i].browseForward, c.topics[i + 1].offset);
        }
        for (const auto& r : c.topics[i].texts)
            for (const auto& h : r.hotspots)
                ASSERT_NE(Lookup(c, h.hash), nullptr) << i;
    }
    EXPECT_EQ(c.topics[5].texts[2].text.substr(0, 40), "Text of Topic 00004 with {braces} and \\b");
}

INSTANTIATE_TEST_SUITE_P(CompressedAndNot, BigNotebook, ::testing::Bool(), CompressedOrNot);

// Topics of many blocks with non-scrolling headings, in a browse sequence whose order is not
// the file's: the positions a record holds of records placed later (next record, regions,
// next topic) and the browse links are all filled in, compressed or not.
class LinkedAcrossBlocks : public ::testing::TestWithParam<bool> {};

TEST_P(LinkedAcrossBlocks, EveryPositionLeadsWhereTheReaderExpects) {
    constexpr int kTopics = 40;
    std::vector<int> order(kTopics); // the place of each topic in the browse sequence
    for (int t = 0; t < kTopics; ++t)
        order[t] = (t * 17 + 5) % kTopics;
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}";
    for (int t = 0; t < kTopics; ++t) {
        char head[160];
        std::snprintf(head, sizeof head,
                      "#{\\footnote T%d}${\\footnote Topic %d}+{\\footnote s:%03d}\n", t, t,
                      order[t]);
        rtf += head;
        if (t % 3 == 0)
            rtf += "\\pard\\keepn {\\b Heading " + std::to_string(t) + "}\\par\\pard\n";
        // Up to some 40 KB: a topic may span several blocks, or share one with others.
        for (int line = 0; line < (t * 7) % 50 + 1; ++line)
            rtf += "Line " + std::to_string(line) + " of topic " + std::to_string(t) +
                   " {\\uldb next}{\\v T" + std::to_string((t + 1) % kTopics) + "} " +
                   std::string(static_cast<std::size_t>((line * 131 + t) % 700), 'a' + t % 26) +
                   "\\par\n";
        rtf += "\\page\n";
    }
    rtf += "}";
    Compiled c;
    CompileSources(c, rtf, "", GetParam());
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    ASSERT_TRUE(c.opened) << c.reader.error();
    ASSERT_EQ(c.topics.size(), static_cast<std::size_t>(kTopics));
    EXPECT_GT(c.reader.blockCount(), 20u);
    std::vector<const test::TopicEntry*> inSequence(kTopics);
    for (int t = 0; t < kTopics; ++t)
        inSequence[order[t]] = &c.topics[t];
    for (int t = 0; t < kTopics; ++t) {
        const test::TopicEntry& topic = c.topics[t];
        const auto& texts = topic.texts;
        ASSERT_FALSE(texts.empty()) << t;
        if (t % 3 == 0) {
            ASSERT_GE(texts.size(), 2u) << t;
            EXPECT_EQ(topic.nonScroll, texts[0].position) << t;
            EXPECT_EQ(topic.scroll, texts[1].position) << t;
        } else {
            EXPECT_EQ(topic.nonScroll, 0xFFFFFFFFu) << t;
            EXPECT_EQ(topic.scroll, texts[0].position) << t;
        }
        if (t + 1 < kTopics) {
            EXPECT_EQ(topic.nextTopic, c.topics[t + 1].position) << t;
        }
        const int place = order[t];
        EXPECT_EQ(topic.browseBack, place > 0 ? inSequence[place - 1]->offset : 0xFFFFFFFFu) << t;
        EXPECT_EQ(topic.browseForward,
                  place + 1 < kTopics ? inSequence[place + 1]->offset : 0xFFFFFFFFu)
            << t;
        EXPECT_EQ(Lookup(c, ContextHash("T" + std::to_string(t))), &topic);
    }
}

INSTANTIATE_TEST_SUITE_P(CompressedAndNot, LinkedAcrossBlocks, ::testing::Bool(),
                         CompressedOrNot);

// The help file written from topic files read a piece at a time, its blocks waiting in a file,
// is the one built from the same document in memory.
TEST(HelpCompiler, AStreamedCompilationWritesWhatTheDocumentInMemoryGives) {
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    const auto sources = test::WriteNotebook(MakeBigNotebook(700, 900), "BIG");
    Compiled c;
    CompileSources(c, sources.rtf, sources.header, false);
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    HelpProject project;
    Diagnostics diag;
    ASSERT_TRUE(ReadProjectFile(c.dir.file("BOOK.HPJ"), project, diag));
    HelpDocument doc;
    ASSERT_EQ(ReadRtf(sources.rtf, c.dir.file("BOOK.RTF"), doc, diag), RtfResult::Read);
    Bytes inMemory;
    ASSERT_TRUE(BuildHelpFile(project, doc, diag, inMemory));
    unsetenv("SOURCE_DATE_EPOCH");
    const Bytes streamed = c.dir.read("BOOK.HLP");
    EXPECT_GT(streamed.size(), std::size_t{512} << 10); // more than the spill's pieces
    EXPECT_TRUE(streamed == inMemory);
}

TEST(HelpCompiler, TopicNamedContentsLeadsTheBrowseSequence) {
    const auto sources = test::WriteNotebook(
        {{"beta", {"b"}}, {"Alpha", {"a [~JUMP contents]"}}, {"Contents", {"c"}}, {"Gamma", {"g"}}},
        "MYBOOK");
    Compiled c;
    CompileSources(c, sources.rtf, sources.header, true);
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    ASSERT_TRUE(c.opened) << c.reader.error();
    ASSERT_EQ(c.topics.size(), 4u); // no automatic contents topic
    EXPECT_EQ(c.topics[2].title, "Contents");
    const test::TopicEntry* at = Lookup(c, ContextHash("CONTENTSLFB"));
    ASSERT_EQ(at, &c.topics[2]);
    std::vector<std::string> order;
    for (int guard = 0; at && guard < 10; ++guard) {
        order.push_back(at->title);
        const test::TopicEntry* next = nullptr;
        for (const auto& t : c.topics)
            if (t.offset == at->browseForward)
                next = &t;
        at = next;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Contents", "Alpha", "beta", "Gamma"}));
    EXPECT_EQ(ReadU32(c.reader.systemRecords()[3].at(0).data()), c.topics[2].offset);
}

TEST(HelpCompiler, LongestLineIsSplitIntoRecordsThatJoinUp) {
    std::string line;
    for (int i = 0; i < 3000; ++i)
        line += "{word} ";
    line = line.substr(0, 32700) + "[~JUMP Other]";
    const auto sources = test::WriteNotebook({{"Long", {line}}, {"Other", {"x"}}}, "L");
    Compiled c;
    CompileSources(c, sources.rtf, sources.header, true);
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    ASSERT_TRUE(c.opened) << c.reader.error();
    const auto& texts = c.topics[1].texts;
    std::string joined;
    std::size_t records = 0;
    for (std::size_t i = 2; i < texts.size(); ++i) {
        joined += texts[i].text;
        ++records;
        EXPECT_LE(texts[i].linkData2Size, 32767u);
    }
    EXPECT_GE(records, 2u);
    EXPECT_EQ(joined.substr(0, 14), "{word} {word} ");
    EXPECT_NE(joined.find("Other\r"), std::string::npos);
}

struct WarningCase {
    const char* name;
    std::string rtf;
    std::string header;
    std::string contents;
    int number;
};

class CompilerWarnings : public ::testing::TestWithParam<WarningCase> {};

// Warnings are reported and the help file is still made.
TEST_P(CompilerWarnings, ReportedAndHelpFileWritten) {
    Compiled c;
    const auto rtfPath = c.dir.write("BOOK.RTF", GetParam().rtf);
    std::string hpj = "[OPTIONS]\nTITLE=T\nCONTENTS=" + GetParam().contents + "\n[FILES]\n" +
                      rtfPath.string() + "\n";
    if (!GetParam().header.empty())
        hpj += "[MAP]\n" + GetParam().header;
    CompileSources(c, GetParam().rtf, "", true, hpj);
    EXPECT_TRUE(c.hasDiagnostic(GetParam().number)) << test::Lines(c.result.diagnostics);
    EXPECT_FALSE(c.result.diagnostics.hasErrors()) << test::Lines(c.result.diagnostics);
    EXPECT_TRUE(c.result.ok);
    EXPECT_TRUE(c.opened) << c.reader.error();
}

const std::string kTwoTopics = "{\\rtf1 #{\\footnote A}${\\footnote First}x\\page "
                               "#{\\footnote B}${\\footnote Second}{\\uldb go}{\\v A}\\par}";

INSTANTIATE_TEST_SUITE_P(
    Cases, CompilerWarnings,
    ::testing::Values(
        WarningCase{"UnresolvedJump", "{\\rtf1 #{\\footnote A}{\\uldb go}{\\v NOWHERE}\\par}", "",
                    "A", diag::UnresolvedJump},
        WarningCase{"UnresolvedPopup", "{\\rtf1 #{\\footnote A}{\\ul go}{\\v NOWHERE}\\par}", "",
                    "A", diag::UnresolvedJump},
        WarningCase{"DuplicateContext", "{\\rtf1 #{\\footnote A}x\\page #{\\footnote a}y}", "", "A",
                    diag::DuplicateContext},
        WarningCase{"InvalidContext", "{\\rtf1 #{\\footnote A}x\\page #{\\footnote b c}y}", "", "A",
                    diag::InvalidContext},
        WarningCase{"UnresolvedContents", kTwoTopics, "", "NOPE", diag::UnresolvedContents},
        WarningCase{"MapForNoTopic", kTwoTopics, "A 1\nNOPE 2\n", "A", diag::MapContextUndefined},
        WarningCase{"CharacterFallback", "{\\rtf1 #{\\footnote A}x \\u8800=\\par}", "", "A",
                    diag::CharacterFallback}),
    [](const auto& info) { return info.param.name; });

TEST(HelpCompiler, HashConflictIsAnErrorAndLeavesNoFile) {
    Compiled c;
    c.dir.write("BOOK.HLP", test::EarlierHelpFile());
    CompileSources(c, "{\\rtf1 #{\\footnote RAX8JQO8}x\\page #{\\footnote 6F259FT3}y}", "", true);
    EXPECT_TRUE(c.hasDiagnostic(diag::HashConflict));
    EXPECT_FALSE(c.result.ok);
    EXPECT_FALSE(c.dir.exists("BOOK.HLP"));
}

// What stands at the help file's path and is not a help file stays there after a failed build.
TEST(HelpCompiler, AFailedBuildRemovesNothingButAnEarlierHelpFile) {
    namespace fs = std::filesystem;
    const std::string broken = "{\\rtf1 #{\\footnote RAX8JQO8}x\\page #{\\footnote 6F259FT3}y}";
    const std::string good = "{\\rtf1 #{\\footnote A}x}";
    const struct {
        const char* what;
        std::function<void(const test::TempDir&)> make;
        const std::string& rtf;
    } cases[] = {
        {"empty folder", [](const test::TempDir& d) { fs::create_directory(d.path() / "BOOK.HLP"); },
         good},
        {"empty folder, broken sources",
         [](const test::TempDir& d) { fs::create_directory(d.path() / "BOOK.HLP"); }, broken},
        {"other file", [](const test::TempDir& d) { d.write("BOOK.HLP", "my own notes"); }, broken},
        {"link to a help file",
         [](const test::TempDir& d) {
             d.write("ELSEWHERE.HLP", std::string("?_\3\0", 4));
             fs::create_symlink(d.path() / "ELSEWHERE.HLP", d.path() / "BOOK.HLP");
         },
         broken},
    };
    for (const auto& k : cases) {
        Compiled c;
        k.make(c.dir);
        CompileSources(c, k.rtf, "", true);
        EXPECT_FALSE(c.result.ok) << k.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(c.dir.path() / "BOOK.HLP"))) << k.what;
        if (&k.rtf == &good) {
            EXPECT_TRUE(c.hasDiagnostic(diag::CannotWriteFile)) << test::Lines(c.result.diagnostics);
        }
    }
}

TEST(HelpCompiler, UnresolvedContentsFallsBackToTheFirstTopic) {
    Compiled c;
    const auto rtf = c.dir.write("BOOK.RTF", kTwoTopics);
    CompileSources(c, kTwoTopics, "", false,
                   "[OPTIONS]\nCONTENTS=NOPE\n[FILES]\n" + rtf.string() + "\n");
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(ReadU32(c.reader.systemRecords()[3].at(0).data()), c.topics[0].offset);
}

TEST(HelpCompiler, ExtremeSettingsAreKeptWithinTheFormat) {
    // Found by fuzzing: indents, sizes and colours far outside their ranges.
    Compiled c;
    CompileSources(c,
                   "{\\rtf1{\\colortbl;\\red999\\green-5\\blue7;}#{\\footnote A}"
                   "\\li-2147483648\\fi99999999999\\sb-99999\\tx99999999\\fs-3\\cf9 x\\par"
                   "\\fs99999\\cf1 y\\par}",
                   "", true);
    ASSERT_TRUE(c.result.ok) << test::Lines(c.result.diagnostics);
    ASSERT_TRUE(c.opened) << c.reader.error();
    EXPECT_EQ(c.topics[0].texts[0].leftIndent, -0x4000);
    EXPECT_EQ(c.topics[0].texts[0].tabStops, std::vector<int>{0x3FFF});
}

std::string RunTool(const std::filesystem::path& project, int& status) {
    const std::string command = std::string(LFBHC_PATH) + " '" + project.string() + "'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe))
            output += buf;
        status = ::pclose(pipe);
    }
    return output;
}

TEST(Lfbhc, PrintsMessagesAtLineStartsAndExitsWithTheOutcome) {
    test::TempDir dir;
    const auto rtf = dir.write("GOOD.RTF", "{\\rtf1 #{\\footnote A}{\\uldb go}{\\v NOWHERE}\\par}");
    int status = -1;
    std::string out = RunTool(dir.write("GOOD.HPJ", "[FILES]\n" + rtf.string() + "\n"), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.rfind("Warning 4113: ", 0), 0u) << out;
    EXPECT_TRUE(dir.exists("GOOD.HLP"));

    out = RunTool(dir.write("BAD.HPJ", "[FILES]\nMISSING.RTF\n"), status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(out.rfind("Error 1230: ", 0), 0u) << out;
    EXPECT_FALSE(dir.exists("BAD.HLP"));
}

} // namespace
} // namespace lfb::hc
