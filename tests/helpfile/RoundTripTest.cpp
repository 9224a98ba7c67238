// The program's own pieces end to end: a notebook's help written by help generation, compiled
// by the help compiler and read back by the reader. Everything the notebook says (titles,
// keywords, context strings, jumps, references, the browse sequence, the contents topic,
// the context numbers of the C header) must come back out of the help file.
#include "NotebookHelp.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include "helpfile/BTree.h"
#include "helpfile/HelpContainer.h"
#include "helpfile/ContextHash.h"
#include "helpfile/HelpFileReader.h"
#include "helpfile/Indexes.h"
#include "helpfile/Lz77.h"
#include "helpfile/SystemFile.h"
#include "helpgen/ProjectFiles.h"
#include "helpgen/HelpRtfWriter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

namespace lfb::help::test {
namespace {

using ::testing::ElementsAreArray;

// ---- What the notebook says, worked out from its topics alone ------------------------------

struct Markup {
    Hotspot::Kind kind;
    std::string written; // the name as the markup spells it: the hotspot's text
};

bool StartsWithNoCase(const std::string& s, std::size_t at, const std::string& word) {
    return s.size() - at >= word.size() &&
           compareWithoutCase(std::string_view(s).substr(at, word.size()), word) == 0;
}

// The jumps and references of a topic's text, in order.
std::vector<Markup> MarkupOf(const std::string& text) {
    std::vector<Markup> found;
    for (std::size_t at = text.find("[~"); at != std::string::npos; at = text.find("[~", at)) {
        const std::size_t close = text.find(']', at);
        const bool jump = StartsWithNoCase(text, at, "[~JUMP ");
        const std::size_t name = at + (jump ? 7 : 6);
        found.push_back(
            {jump ? Hotspot::Kind::Jump : Hotspot::Kind::Popup, text.substr(name, close - name)});
        at = close;
    }
    return found;
}

// The text lines of a topic as the help shows them: markup replaced by the name it shows.
std::vector<std::string> ShownLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string shown;
        std::size_t from = 0;
        for (std::size_t at = line.find("[~"); at != std::string::npos;
             at = line.find("[~", from)) {
            const std::size_t close = line.find(']', at);
            const bool jump = StartsWithNoCase(line, at, "[~JUMP ");
            const std::size_t name = at + (jump ? 7 : 6);
            // A reference keeps the blank after "[~REF" before its name.
            shown +=
                line.substr(from, at - from) + (jump ? "" : " ") + line.substr(name, close - name);
            from = close + 1;
        }
        lines.push_back(shown + line.substr(from));
    }
    return lines;
}

struct ExpectedTopic {
    std::string name;    // as stored; "" for the automatic contents topic
    std::string title;   // what the help shows
    std::string context; // the topic's context string
    int number = 0;      // its place in the browse sequence
    std::vector<std::string> lines;
    std::vector<Markup> markup;
};

struct ExpectedHelp {
    std::vector<ExpectedTopic> topics; // in file order
    std::size_t contents = 0;          // index of the contents topic

    const ExpectedTopic& named(const std::string& written) const {
        for (const ExpectedTopic& t : topics)
            if (!t.name.empty() && compareWithoutCase(t.name, written) == 0)
                return t;
        ADD_FAILURE() << "no topic named " << written;
        return topics.front();
    }
};

ExpectedHelp Expect(const std::vector<NotebookTopic>& notebook, const std::string& prefix) {
    std::vector<NotebookTopic> sorted = notebook;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return compareWithoutCase(a.name, b.name) < 0;
    });
    ExpectedHelp help;
    const bool automatic = std::none_of(sorted.begin(), sorted.end(),
                                        [](const auto& t) { return IsContentsTopic(t.name); });
    if (automatic) {
        ExpectedTopic contents{"", "Contents", kContentsContext, 0, {}, {}};
        for (const NotebookTopic& t : sorted)
            contents.markup.push_back({Hotspot::Kind::Jump, t.name});
        help.topics.push_back(contents);
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const NotebookTopic& t = sorted[i];
        const int number = HelpNumberAt(t.name, i);
        if (number == 0)
            help.contents = help.topics.size();
        help.topics.push_back({t.name, t.name.substr(0, rtf::kTitleLimit),
                               ContextString(prefix, number), number, ShownLines(t.text),
                               MarkupOf(t.text)});
    }
    return help;
}

// ---- What the help file holds ---------------------------------------------------------------

std::string HotspotText(const Topic& topic, int index) {
    std::string text;
    for (const Paragraph& p : topic.paragraphs)
        for (const Run& r : p.runs)
            if (r.hotspot == index && r.kind == Run::Kind::Text)
                text += r.text;
    return text;
}

std::string Trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The topic whose start is exactly `offset`.
const Topic* TopicStartingAt(const HelpFile& file, std::uint32_t offset) {
    const Topic* t = file.topicAt(offset);
    return t && t->offset == offset ? t : nullptr;
}

std::vector<std::string> BodyLines(const Topic& topic) {
    std::vector<std::string> lines;
    for (const Paragraph& p : topic.paragraphs)
        lines.push_back(p.plainText());
    return lines;
}

// ---- The check ------------------------------------------------------------------------------

class RoundTrip {
public:
    RoundTrip(const std::vector<NotebookTopic>& notebook, const NotebookHelpOptions& options,
              const std::string& book = "BOOK.LFB")
        : options_(options) {
        help_ = MakeNotebookHelp(dir_.path(), book, notebook, options);
        expected_ = Expect(notebook, help_.paths.prefix);
        bytes_ = ReadBytes(help_.paths.help);
    }

    // Reads the compiled file; false (with a failure) when any step failed.
    bool read() {
        EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
        EXPECT_TRUE(help_.compiledWithoutDiagnostics()) << help_.diagnostics;
        std::string error;
        const bool read = parseHelpFile(bytes_, file_, error);
        EXPECT_TRUE(read) << error;
        return read && help_.compiledWithoutDiagnostics();
    }

    void checkTopics() const {
        ASSERT_EQ(file_.topics.size(), expected_.topics.size());
        for (std::size_t i = 0; i < expected_.topics.size(); ++i) {
            const ExpectedTopic& want = expected_.topics[i];
            const Topic& got = file_.topics[i];
            EXPECT_EQ(got.title, want.title);
            const Topic* byContext = file_.topicByContext(want.context);
            EXPECT_EQ(byContext, &got) << want.context;
            // |TTLBTREE: the same title under the topic's offset.
            const auto title = file_.titleIndex.find(got.offset);
            ASSERT_NE(title, file_.titleIndex.end()) << want.title;
            EXPECT_EQ(title->second, want.title);
            // The title line, the blank line under it, then the topic's text; the writer's
            // "\par \page" before the next topic leaves one more blank line.
            if (!want.name.empty()) {
                std::vector<std::string> lines{want.name, ""};
                lines.insert(lines.end(), want.lines.begin(), want.lines.end());
                if (i + 1 < expected_.topics.size())
                    lines.emplace_back();
                EXPECT_THAT(BodyLines(got), ElementsAreArray(lines)) << want.title;
            }
        }
        EXPECT_EQ(file_.titleIndex.size(), file_.topics.size());
        EXPECT_EQ(file_.title, options_.title);
        EXPECT_EQ(file_.configMacros, std::vector<std::string>{"BrowseButtons()"});
        EXPECT_TRUE(file_.wantsBrowseButtons());
    }

    void checkContents() const {
        ASSERT_NE(file_.contentsTopic(), nullptr);
        EXPECT_EQ(file_.contentsOffset, file_.topics[expected_.contents].offset);
        EXPECT_EQ(file_.contentsTopic()->title, expected_.topics[expected_.contents].title);
    }

    // Every jump and popup is there in order, shows the name the markup wrote, and its hash
    // leads through |CONTEXT to the topic of that name.
    void checkHotspots() const {
        for (std::size_t i = 0; i < expected_.topics.size(); ++i) {
            const ExpectedTopic& want = expected_.topics[i];
            const Topic& got = file_.topics[i];
            ASSERT_EQ(got.hotspots.size(), want.markup.size()) << want.title;
            for (std::size_t h = 0; h < want.markup.size(); ++h) {
                const Hotspot& spot = got.hotspots[h];
                const ExpectedTopic& target = expected_.named(want.markup[h].written);
                SCOPED_TRACE(want.title + " -> " + want.markup[h].written);
                EXPECT_EQ(spot.kind, want.markup[h].kind);
                EXPECT_TRUE(spot.marked);
                EXPECT_FALSE(spot.targetIsOffset);
                EXPECT_EQ(spot.target, contextHash(target.context));
                EXPECT_EQ(Trimmed(HotspotText(got, static_cast<int>(h))), want.markup[h].written);
                const Topic* reached = file_.topicByHash(spot.target);
                ASSERT_NE(reached, nullptr);
                EXPECT_EQ(reached->title, target.title);
            }
        }
    }

    // One keyword per topic, its name, leading to that topic alone; the index in order.
    void checkKeywords() const {
        ASSERT_EQ(file_.keywords.size(), expected_.topics.size());
        for (std::size_t i = 0; i < expected_.topics.size(); ++i) {
            const std::string key =
                expected_.topics[i].name.empty() ? "Contents" : expected_.topics[i].name;
            const Keyword* k = file_.findKeyword(key);
            ASSERT_NE(k, nullptr) << key;
            EXPECT_EQ(k->text, key);
            EXPECT_EQ(k->topicOffsets, std::vector<std::uint32_t>{file_.topics[i].offset});
        }
        EXPECT_TRUE(std::is_sorted(file_.keywords.begin(), file_.keywords.end(),
                                   [](const Keyword& a, const Keyword& b) {
                                       return compareWithoutCase(a.text, b.text) < 0;
                                   }));
    }

    // One sequence, ordered by the topics' numbers (the contents topic first), linked both
    // ways by exact topic offsets.
    void checkBrowseSequence() const {
        std::vector<const ExpectedTopic*> order;
        for (const ExpectedTopic& t : expected_.topics)
            order.push_back(&t);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto* a, const auto* b) { return a->number < b->number; });
        std::vector<std::string> want;
        for (const ExpectedTopic* t : order)
            want.push_back(t->title);

        const Topic* at = &file_.topics[expected_.contents];
        EXPECT_EQ(at->browsePrev, kNoOffset);
        std::vector<std::string> walked;
        for (const Topic* previous = nullptr; at && walked.size() <= file_.topics.size();) {
            walked.push_back(at->title);
            if (previous) {
                EXPECT_EQ(at->browsePrev, previous->offset) << at->title;
            }
            previous = at;
            at = at->browseNext == kNoOffset ? nullptr : TopicStartingAt(file_, at->browseNext);
            if (!at) {
                EXPECT_EQ(previous->browseNext, kNoOffset)
                    << "broken link after " << previous->title;
            }
        }
        EXPECT_EQ(walked, want);
    }

    // With the C header the [MAP] section gives every topic its number: 0x100 + number.
    void checkContextNumbers() const {
        if (!options_.header) {
            EXPECT_TRUE(file_.mapNumbers.empty());
            return;
        }
        std::size_t mapped = 0;
        for (const ExpectedTopic& t : expected_.topics) {
            if (t.name.empty())
                continue; // the automatic contents topic is in no header
            ++mapped;
            const Topic* got = file_.topicByNumber(kHeaderNumberBase + t.number);
            ASSERT_NE(got, nullptr) << t.title;
            EXPECT_EQ(got->title, t.title);
        }
        EXPECT_EQ(file_.mapNumbers.size(), mapped);
    }

    // |KWMAP names each leaf page of |KWBTREE in order, with the number of its first keyword.
    void checkKeywordMap() const {
        const HelpContainer container(bytes_);
        const std::optional<Bytes> tree = container.find("|KWBTREE");
        const std::optional<Bytes> map = container.find("|KWMAP");
        ASSERT_TRUE(tree && map);
        const std::vector<LeafPage> leaves = leafPages(*tree);
        const std::vector<KeywordMapEntry> entries = readKeywordMap(*map);
        ASSERT_EQ(entries.size(), leaves.size());
        EXPECT_EQ(map->size(), 2 + 6 * leaves.size());
        std::int32_t first = 0;
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            EXPECT_EQ(entries[i].page, leaves[i].page) << i;
            EXPECT_EQ(entries[i].firstKeyword, first) << i;
            first += leaves[i].entries;
        }
        EXPECT_EQ(static_cast<std::size_t>(first), file_.keywords.size());
    }

    // Each |TOPIC block starts with where a reader that starts inside it picks up the chain:
    // the last record and the last topic header before the block, and its first record.
    void checkTopicBlockHeaders() const {
        constexpr std::uint32_t kHeaderSize = 12, kSlot = 1u << 14;
        const HelpContainer container(bytes_);
        const Bytes topic = *container.find("|TOPIC");
        HelpFile scratch;
        const TopicLayout layout = readSystem(*container.find("|SYSTEM"), scratch);
        ASSERT_EQ(topic.size() % layout.blockSize, 0u);

        struct BlockHeader {
            std::uint32_t lastLink, firstLink, lastHeader;
        };
        std::vector<BlockHeader> headers;
        std::vector<std::uint8_t> stream; // the blocks' data end to end
        std::vector<std::size_t> starts;
        for (std::size_t at = 0; at < topic.size(); at += layout.blockSize) {
            ByteReader h(topic, at);
            const std::uint32_t lastLink = h.u32(), firstLink = h.u32(), lastHeader = h.u32();
            headers.push_back({lastLink, firstLink, lastHeader});
            const Bytes body = topic.subspan(at + kHeaderSize, layout.blockSize - kHeaderSize);
            starts.push_back(stream.size());
            const std::vector<std::uint8_t> data =
                layout.lz77 ? expandLz77(body, kSlot)
                            : std::vector<std::uint8_t>(body.begin(), body.end());
            stream.insert(stream.end(), data.begin(), data.end());
        }

        struct Link {
            std::uint32_t position;
            std::size_t block;
            bool header;
        };
        std::vector<Link> chain;
        for (std::uint32_t position = kHeaderSize, previous = kNoOffset; position != kNoOffset;) {
            const std::size_t block = (position - kHeaderSize) / kSlot;
            ASSERT_LT(block, starts.size());
            ByteReader r(stream, starts[block] + (position - kHeaderSize) % kSlot);
            r.skip(8);
            EXPECT_EQ(r.u32(), previous) << position;
            const std::uint32_t next = r.u32();
            r.skip(4);
            chain.push_back({position, block, r.u8() == 0x02});
            ASSERT_TRUE(next == kNoOffset || next > position) << position;
            previous = position;
            position = next;
        }

        for (std::size_t b = 0; b < headers.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b));
            std::uint32_t lastLink = kNoOffset, lastHeader = kNoOffset, firstLink = kNoOffset;
            for (const Link& link : chain) {
                if (link.block < b) {
                    lastLink = link.position;
                    if (link.header)
                        lastHeader = link.position;
                } else if (link.block == b && firstLink == kNoOffset) {
                    firstLink = link.position;
                }
            }
            EXPECT_EQ(headers[b].lastLink, lastLink);
            EXPECT_EQ(headers[b].firstLink, firstLink);
            EXPECT_EQ(headers[b].lastHeader, lastHeader);
        }
    }

    void checkAll() {
        ASSERT_TRUE(read());
        checkTopics();
        checkContents();
        checkHotspots();
        checkKeywords();
        checkBrowseSequence();
        checkContextNumbers();
        checkKeywordMap();
        checkTopicBlockHeaders();
    }

    const HelpFile& file() const { return file_; }
    const NotebookHelp& help() const { return help_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    lfb::test::ScriptedUi ui_;
    lfb::test::TempDir dir_;
    NotebookHelpOptions options_;
    NotebookHelp help_;
    ExpectedHelp expected_;
    std::vector<std::uint8_t> bytes_;
    HelpFile file_;
};

// ---- The notebooks ---------------------------------------------------------------------------

const std::string kLongName = "A topic whose name runs on " + std::string(103, 'x');

// No topic named Contents: the writer adds the contents topic. Names in mixed case, a name
// longer than a title, one with braces, one with an 8-bit letter, names that sort by how
// letters fold; jumps written in lower case, references, tabs and blank lines.
std::vector<NotebookTopic> GardenBook() {
    return {
        {"Watering", "Water in the [~JUMP morning].\n\n\tEvery bed, [~ref Soil] first.\n"},
        {"morning", "Early is best; see [~REF Watering] and [~jump " + kLongName + "].\n"},
        {"Soil", "Loam {or} clay \\ sand.\nBack to [~JUMP Watering]; [~REF morning].\n"},
        {kLongName, "Long names are cut in titles only. [~JUMP Caf\xE9 notes]\n"},
        {"Caf\xE9 notes", "An 8-bit name. \x93Gr\xFC\xDF\x94 \x80 5 \x85 \xFF\n"},
        {"Notes {draft}", "Braces in a name.\n"},
        // The index, the notebook and the reader sort these alike only when letters fold to
        // capitals.
        {"Soil_notes", "Notes on [~JUMP Soils]."},
        {"Soils", "More than one soil: [~REF Soil_notes].\n"},
    };
}

// A topic named Contents (in other letters' case): it is the contents topic and the head of
// the browse sequence at its sorted place in the file.
std::vector<NotebookTopic> ContentsBook() {
    return {
        {"Zinnia", "Last by name; [~REF contents] pops up the list.\n"},
        {"CONTENTS", "The topics:\n[~JUMP Aster]\n[~JUMP Zinnia]\n"},
        {"Aster", "Up to [~JUMP Contents]; see [~REF Zinnia].\n"},
    };
}

struct Case {
    const char* name;
    std::vector<NotebookTopic> (*book)();
    bool compress;
    bool header;
};

class NotebookRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(NotebookRoundTrip, EverythingTheNotebookSaysComesBack) {
    RoundTrip trip(GetParam().book(), {"Round Trip Help", GetParam().compress, GetParam().header});
    trip.checkAll();
}

INSTANTIATE_TEST_SUITE_P(Books, NotebookRoundTrip,
                         ::testing::Values(Case{"AutomaticContentsPacked", GardenBook, true, true},
                                           Case{"AutomaticContentsPlain", GardenBook, false, false},
                                           Case{"ContentsTopicPacked", ContentsBook, true, false},
                                           Case{"ContentsTopicPlainWithMap", ContentsBook, false,
                                                true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notebook names that hold characters no context string may hold still give help whose every
// jump and popup leads to its topic (the names are the file system's UTF-8 bytes).
TEST(NotebookNameRoundTrip, AnyFileNameGivesWorkingLinks) {
    const struct {
        const char* book;
        const char* prefix;
    } cases[] = {
        {"my-notes.LFB", "mynotes"},  {"my notes.LFB", "mynotes"}, {"caf\xC3\xA9.LFB", "caf"},
        {"\xC3\xBC" "ber.LFB", "ber"}, {"- + -.LFB", kFallbackPrefix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        RoundTrip trip(GardenBook(), {"Any Name Help", true, true}, c.book);
        EXPECT_EQ(trip.help().paths.prefix, c.prefix);
        trip.checkAll();
    }
}

// Enough topics for several topic blocks and several leaf pages in every tree, each topic
// jumping on and referring back.
std::vector<NotebookTopic> LargeBook(int count) {
    std::vector<NotebookTopic> topics;
    auto name = [](int i) {
        char s[48];
        std::snprintf(s, sizeof s, "Plant number %04d of the garden", i);
        return std::string(s);
    };
    for (int i = 0; i < count; ++i) {
        std::string text = "This is " + name(i) + ", planted in its own bed and watered daily.\n";
        if (i + 1 < count)
            text += "Next: [~JUMP " + name(i + 1) + "].\n";
        if (i > 0)
            text += "Before it: [~REF " + name(i - 1) + "].\n";
        topics.push_back({name(i), text});
    }
    return topics;
}

TEST(LargeNotebookRoundTrip, ManyBlocksAndPagesReadBackWhole) {
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "packed" : "plain");
        RoundTrip trip(LargeBook(600), {"Large Help", compress, true});
        trip.checkAll();
        // Make sure the sizes did what they are there for.
        const HelpContainer container(trip.bytes());
        EXPECT_GT(leafPages(*container.find("|KWBTREE")).size(), 3u);
        EXPECT_GT(leafPages(*container.find("|TTLBTREE")).size(), 3u);
        EXPECT_GT(trip.file().topics.back().offset >> 15, 2u); // beyond the third block
    }
}

TEST(KeywordMapOfAnotherWriter, HalibutsMapDescribesItsTreeTheSameWay) {
    // An independent writer's |KWMAP read the same way: the large file's index needs pages.
    const std::vector<std::uint8_t> bytes =
        ReadBytes(std::string(LEAFBOOKS_HELP_TEST_DATA) + "/large.hlp");
    const HelpContainer container(bytes);
    const auto tree = container.find("|KWBTREE");
    const auto map = container.find("|KWMAP");
    ASSERT_TRUE(tree && map);
    const std::vector<LeafPage> leaves = leafPages(*tree);
    const std::vector<KeywordMapEntry> entries = readKeywordMap(*map);
    ASSERT_GT(leaves.size(), 1u);
    ASSERT_EQ(entries.size(), leaves.size());
    EXPECT_EQ(map->size(), 2 + 6 * leaves.size()); // a 16-bit count, nothing after the records
    std::int32_t first = 0;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_EQ(entries[i].page, leaves[i].page);
        EXPECT_EQ(entries[i].firstKeyword, first);
        first += leaves[i].entries;
    }
}

} // namespace
} // namespace lfb::help::test
