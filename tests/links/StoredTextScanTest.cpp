// The scans over a notebook file while it is read (lfb check, links, grep) find exactly what
// the same scans find over the topics' work files: every case is scanned both ways.
#include "links/StoredTextScan.h"

#include "CaseName.h"
#include "NotebookBytes.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "links/LinkReport.h"
#include "links/TextSearch.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lfb {
namespace {

using test::NotebookBytes;

using Topics = std::vector<std::pair<std::string, std::string>>;

// One notebook to be written and scanned. The version decides the encoding of its names and texts,
// and `what` gives the case its name in the test output.
struct ScanCase {
    const char* what;
    std::uint16_t version;
    Topics topics; // in the order of the file
};

// Texts of every kind: CR LF and lone CR, a Ctrl-Z, empty, no final LF, markup at the ends.
const Topics kTexts = {
    {"A", "[~JUMP Old] and [~ref OLD]\n[~JUMP gone] needle\n"},
    {"B", "crlf [~JUMP old]\r\nlone\r[~REF missing] NEEDLE"},
    {"C", "[~JUMP nowhere] needle\x1a[~JUMP after the end] needle\n"},
    {"D", ""},
    {"E", "needle\r\n\r\nneedle\r\r\n[~JUMP A]\r"},
    {"Old", "myself: [~JUMP Old]\n[~REF "},
    {"F", "\x1a[~JUMP hidden]"},
    {"G", "[~JUMP ]\n[~REF a\rb] [~JUMP D]"},
};

// Enough topics that the reader's buffer is filled again many times, and texts lie across
// its ends.
Topics ManyTopics() {
    // Builds "topic 1000" to "topic 1399", each linking to the next and to the first. The last one
    // links to "topic 1400", which does not exist, so the list has exactly one broken link.
    // Four-digit numbers keep name order and number order the same.
    Topics topics;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "topic " + std::to_string(1000 + i);
        // Lengths run from 1,500 to 3,313 in steps of 37, about 960,000 filler bytes in all, so
        // the ends of a buffer fall at changing places within the texts.
        std::string text(1500 + 37 * (i % 50), 'x');
        text += "\n[~JUMP topic " + std::to_string(1001 + i) + "] needle [~REF Topic 1000]\n";
        topics.emplace_back(name, text);
    }
    return topics;
}

// Gives a file whose topics run against name order. Reversed `kTexts` begins G, F, Old and breaks
// the order at its second topic; as written, the list breaks it only at F, which follows Old.
Topics Reversed(Topics topics) {
    return {topics.rbegin(), topics.rend()};
}

// Holds one notebook in two forms, the file on disk and the topics loaded from it into a work
// area, so that each test can scan both and compare.
class StoredTextScanTable : public ::testing::TestWithParam<ScanCase> {
protected:
    // Writes the case's file, loads it, and asks for every topic's work path so that each text
    // really lies in a work file before a scan reads it.
    void SetUp() override {
        NotebookBytes bytes(GetParam().version);
        for (const auto& [name, text] : GetParam().topics)
            bytes.topic(name, 0, 1, text);
        test::WriteBytes(path, bytes.str());
        book.workDir = *MakeWorkDir();
        ASSERT_TRUE(LoadNotebook(book, path));
        // Every topic in its work file: what the scans read before the notebook was read in place.
        for (const std::string& name : book.topics.SortedNames())
            ASSERT_TRUE(book.topics.WorkPathOf(name));
    }
    // GoogleTest runs this even after a failed assertion in SetUp, so the work area is removed
    // then as well.
    void TearDown() override { RemoveWorkArea(book); }

    // Opens the file with `pass`, as lfb does.
    void OpenWith(StoredNotebook& stored, StoredTextPass& pass) {
        // `Finish` needs the opened notebook, since a scan that stopped early gets its texts again
        // from it. Results may be read only after both calls.
        ASSERT_TRUE(stored.Open(path, nullptr, {}, &pass));
        pass.Finish(stored);
    }

    // Must stay declared before `path`, whose initializer uses it: members are initialized in the
    // order of their declaration.
    test::TempDir tmp;
    test::ScriptedUi ui;
    const std::string path = tmp.file("SCAN.LFB");
    Notebook book;
};

// Turns results into strings, which compare as a whole and print readably on failure. The second
// link line of A becomes "A:1:0:12:[~JUMP gone]", with line and column counted from 0.
std::vector<std::string> Shown(const std::vector<BrokenLink>& broken) {
    std::vector<std::string> out;
    for (const BrokenLink& b : broken)
        out.push_back(b.topic + ":" + std::to_string(b.place.line) + ":" +
                      std::to_string(b.place.column) + ":" + std::to_string(b.place.length) +
                      ":" + b.markup);
    return out;
}

// Shows topic, count, and the line and column of the first link. For the target "old", topic A
// gives "A:2:0:0".
std::vector<std::string> Shown(const std::vector<LinkingTopic>& linking) {
    std::vector<std::string> out;
    for (const LinkingTopic& l : linking)
        out.push_back(l.topic + ":" + std::to_string(l.count) + ":" +
                      std::to_string(l.first.line) + ":" + std::to_string(l.first.column));
    return out;
}

TEST_P(StoredTextScanTable, FindsTheBrokenLinksOfTheWorkFiles) {
    TopicTexts texts(book);
    BrokenLinkScan scan;
    StoredTextPass pass(scan);
    StoredNotebook stored;
    OpenWith(stored, pass);
    // A link can name a topic that comes later in the file, as A does with Old. Which links are
    // broken can therefore be settled only once all topic names are known, and before `Broken` is
    // read.
    scan.Resolve(stored);
    EXPECT_EQ(Shown(scan.Broken()), Shown(FindBrokenLinks(texts)));
}

TEST_P(StoredTextScanTable, FindsTheTopicsLinkingToATopicAsTheWorkFilesDo) {
    // Each target runs against every notebook, so some find nothing. "Topic 1000" is linked from
    // all 400 numbered topics, "topic 1222" from just one, and "missing" is linked from B though
    // no topic has that name.
    for (const char* target : {"old", "D", "Topic 1000", "topic 1222", "missing"}) {
        TopicTexts texts(book);
        LinkingScan scan(target);
        StoredTextPass pass(scan);
        StoredNotebook stored;
        OpenWith(stored, pass);
        EXPECT_EQ(Shown(scan.Linking()), Shown(TopicsLinkingTo(texts, target))) << target;
    }
}

// The lines grep prints, from a scan handed the texts.
class MatchedLines final : public TextScan {
public:
    // Keeps a reference, so the finder must outlive the scan.
    explicit MatchedLines(const TextFinder& finder) : finder_(finder) {}
    // Copies each line into a string of its own, because the text is only a view handed in for
    // this call. Returning true asks for the next text.
    bool Take(std::size_t, const std::string& name, std::string_view text) override {
        for (const LineMatch& m : finder_.MatchingLines(text))
            lines.push_back(name + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) +
                            ":" + std::string(m.text));
        return true;
    }
    // After a restart all texts come again from the first, so lines kept from before would appear
    // twice.
    void Restart(const StoredNotebook&) override { lines.clear(); }
    std::vector<std::string> lines;

private:
    const TextFinder& finder_;
};

TEST_P(StoredTextScanTable, FindsTheLinesTheSearchOfTheWorkFilesFinds) {
    // The patterns cover both settings of case, characters found in many lines, and a CR, where
    // the two ways must agree on what still belongs to a line.
    for (const auto& [pattern, caseSensitive] :
         {std::pair{"needle", true}, {"NEEDLE", false}, {" ", true}, {"]", true}, {"x\r", true}}) {
        TopicTexts texts(book);
        TopicSearch search(texts, pattern, caseSensitive);
        std::vector<TopicMatch> found;
        // Searches three topics at a time until no more are left; the matches gather in `found`.
        while (search.Step(3, found)) {
        }
        std::vector<std::string> expected;
        // Same form as `MatchedLines` writes: "needle" in topic A gives "A:1:13:[~JUMP gone]
        // needle".
        for (const TopicMatch& m : found)
            expected.push_back(m.topic + ":" + std::to_string(m.line) + ":" +
                               std::to_string(m.column) + ":" + m.lineText);

        const TextFinder finder(pattern, caseSensitive);
        MatchedLines scan(finder);
        StoredTextPass pass(scan);
        StoredNotebook stored;
        OpenWith(stored, pass);
        EXPECT_EQ(scan.lines, expected) << pattern;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredTextScanTable,
    ::testing::Values(ScanCase{"texts of every kind", kNotebookVersion, kTexts},
                      ScanCase{"texts of every kind, UTF-8 notebook", kNotebookVersionUtf8,
                               [] {
                                   Topics t = kTexts;
                                   // Both links differ from the topic's name in letter case, one
                                   // of them also in the accented letter, whose two bytes must be
                                   // folded as one UTF-8 character.
                                   t.push_back({"Caf\xc3\xa9", "[~JUMP CAF\xc3\xa9] [~JUMP caf\xc3\x89]\n"});
                                   return t;
                               }()},
                      ScanCase{"out of name order", kNotebookVersion, Reversed(kTexts)},
                      ScanCase{"many topics", kNotebookVersion, ManyTopics()},
                      ScanCase{"many topics out of name order", kNotebookVersion,
                               Reversed(ManyTopics())}),
    test::NamedBy(&ScanCase::what));

// A scan that stops taking texts is given all of them again, in name order, once the file is
// checked.
TEST(StoredTextPass, GivesEveryTextAgainToAScanThatStopped) {
    test::TempDir tmp;
    test::ScriptedUi ui;
    const std::string path = tmp.file("STOP.LFB");
    NotebookBytes bytes(kNotebookVersion);
    for (const char* name : {"a", "b", "c", "d"})
        bytes.topic(name, 0, 1, std::string("text of ") + name + "\n");
    test::WriteBytes(path, bytes.str());

    struct Stopping final : TextScan {
        bool Take(std::size_t index, const std::string& name, std::string_view text) override {
            seen.push_back(std::to_string(index) + name + ":" + std::string(text));
            // False on the second call only. The restart adds an entry of its own, so the size is
            // already past 2 when the texts come again, and the second round runs to its end.
            return seen.size() != 2;
        }
        // The notebook is complete by now, so the number of its topics can be asked for: 4.
        void Restart(const StoredNotebook& book) override {
            seen.push_back("restart " + std::to_string(book.Topics().size()));
        }
        std::vector<std::string> seen;
    } scan;
    StoredTextPass pass(scan);
    StoredNotebook book;
    ASSERT_TRUE(book.Open(path, nullptr, {}, &pass));
    pass.Finish(book);
    // After the stop at "b", neither "c" nor "d" is offered until the restart; then the count
    // begins again at index 0.
    EXPECT_EQ(scan.seen, (std::vector<std::string>{"0a:text of a\n", "1b:text of b\n", "restart 4",
                                                   "0a:text of a\n", "1b:text of b\n",
                                                   "2c:text of c\n", "3d:text of d\n"}));
}

} // namespace
} // namespace lfb
