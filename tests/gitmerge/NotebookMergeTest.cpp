/*
 * Builds notebook images in memory, merges two of them against a common base with MergeNotebooks
 * and compares the topics that come out. A conflict still yields a whole notebook here:
 * result.conflicts is filled, and where both texts must be kept, ours keeps its name and theirs
 * goes into an extra topic. Merged images are also written to a file and read back through
 * ReadNotebookImage. Further tests cover the steps around a merge: bringing the sides to one
 * encoding, recognizing and listing conflict topics, showing a notebook as text and refusing
 * damaged files.
 */
#include "gitmerge/NotebookMerge.h"
#include "gitmerge/NotebookText.h"

#include "CaseName.h"
#include "NotebookBytes.h"
#include "ScriptedUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace lfb {
namespace {

// The version is fixed at 9045; a test that needs a UTF-8 image sets the version afterwards.
NotebookImage Book(std::vector<TopicImage> topics) {
    NotebookImage book;
    book.version = 9045;
    book.topics = std::move(topics);
    return book;
}

// name -> text of the merged notebook.
std::map<std::string, std::string> Texts(const NotebookImage& book) {
    std::map<std::string, std::string> texts;
    // Copies are taken because a topic's name and text may only point at bytes held elsewhere, and
    // the map must not depend on the image.
    for (const TopicImage& t : book.topics)
        texts[std::string(t.name)] = std::string(t.text);
    return texts;
}

// The notebook `bytes` written to a file and read back as merge3 reads it.
std::optional<NotebookImage> ReadBack(const test::TempDir& tmp, const std::string& bytes) {
    // An empty result means the reader refused the bytes.
    return ReadNotebookImage(tmp.write("book.lfb", bytes).string());
}

using Texts_t = std::map<std::string, std::string>;

struct TopicCase {
    const char* what;
    NotebookImage ours, theirs;
    Texts_t merged;
    // True when no conflict is reported; merged is compared either way, since a conflict also
    // gives a notebook.
    bool clean;
};

const NotebookImage kBase = Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\n"}});

// Some rules behind the rows: a rename on one side and an edit on the other combine, so B becomes
// Bee with the edited text. A topic deleted on one side but edited on the other is kept under its
// own name, yet still counts as a conflict. New topics N and n clash because names are matched
// without regard to case. When "A (conflict)" is already taken, the numbering goes on with "A
// (conflict 2)".
std::vector<TopicCase> TopicCases() {
    return {
        {"topics added on each side",
         Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\n"}, {"O", {}, "o\n"}}),
         Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\n"}, {"T", {}, "t\n"}}),
         {{"A", "a1\na2\na3\n"}, {"B", "b\n"}, {"O", "o\n"}, {"T", "t\n"}},
         true},
        {"one topic, different lines",
         Book({{"A", {}, "A1\na2\na3\n"}, {"B", {}, "b\n"}}),
         Book({{"A", {}, "a1\na2\nA3\n"}, {"B", {}, "b\n"}}),
         {{"A", "A1\na2\nA3\n"}, {"B", "b\n"}},
         true},
        {"one topic, same lines",
         Book({{"A", {}, "a1\nOURS\na3\n"}, {"B", {}, "b\n"}}),
         Book({{"A", {}, "a1\nTHEIRS\na3\n"}, {"B", {}, "b\n"}}),
         {{"A", "a1\nOURS\na3\n"}, {"A (conflict)", "a1\nTHEIRS\na3\n"}, {"B", "b\n"}},
         false},
        {"rename against an edit",
         Book({{"A", {}, "a1\na2\na3\n"}, {"Bee", {}, "b\n"}}),
         Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\nmore\n"}}),
         {{"A", "a1\na2\na3\n"}, {"Bee", "b\nmore\n"}},
         true},
        {"delete against an edit",
         Book({{"A", {}, "a1\na2\na3\n"}}),
         Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\nmore\n"}}),
         {{"A", "a1\na2\na3\n"}, {"B", "b\nmore\n"}},
         false},
        {"delete on one side only",
         Book({{"A", {}, "a1\na2\na3\n"}}),
         kBase,
         {{"A", "a1\na2\na3\n"}},
         true},
        {"the same new name, different texts",
         Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\n"}, {"N", {}, "1\n"}}),
         Book({{"A", {}, "a1\na2\na3\n"}, {"B", {}, "b\n"}, {"n", {}, "2\n"}}),
         {{"A", "a1\na2\na3\n"}, {"B", "b\n"}, {"N", "1\n"}, {"n (conflict)", "2\n"}},
         false},
        {"a conflict name taken already",
         Book({{"A", {}, "x\n"}, {"B", {}, "b\n"}, {"A (conflict)", {}, "old\n"}}),
         Book({{"A", {}, "y\n"}, {"B", {}, "b\n"}}),
         {{"A", "x\n"}, {"A (conflict)", "old\n"}, {"A (conflict 2)", "y\n"}, {"B", "b\n"}},
         false},
    };
}

class MergeNotebooksTest : public testing::TestWithParam<TopicCase> {};

TEST_P(MergeNotebooksTest, MergesTopicByTopic) {
    const TopicCase& c = GetParam();
    const NotebookMergeResult result = MergeNotebooks(kBase, c.ours, c.theirs);
    EXPECT_EQ(Texts(result.merged), c.merged) << c.what;
    EXPECT_EQ(result.conflicts.empty(), c.clean) << c.what;
    // Every merge gives a notebook that reads back as it is.
    test::TempDir tmp;
    // The reader refuses a notebook with two names equal but for case, so this step also proves
    // that the names given to conflict topics are distinct.
    const std::optional<NotebookImage> back = ReadBack(tmp, NotebookBytes(result.merged));
    ASSERT_TRUE(back) << c.what;
    EXPECT_EQ(Texts(*back), c.merged) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeNotebooksTest, testing::ValuesIn(TopicCases()),
                         test::NamedBy(&TopicCase::what));

TEST(MergeNotebooks, SettingsMergeFieldByField) {
    // Ours turns word wrap on; theirs turns auto indent off and adds a line. Since no field is
    // changed by both sides, all three changes are taken and nothing conflicts, though both sides
    // altered the same topic.
    const NotebookImage base = Book({{"A", {.wordWrap = 0, .autoIndent = 1}, "a\n"}});
    const NotebookImage ours = Book({{"A", {.wordWrap = 1, .autoIndent = 1}, "a\n"}});
    const NotebookImage theirs = Book({{"A", {.wordWrap = 0, .autoIndent = 0}, "a\nb\n"}});
    const NotebookMergeResult result = MergeNotebooks(base, ours, theirs);
    ASSERT_EQ(result.merged.topics.size(), 1u);
    EXPECT_EQ(result.merged.topics[0].flags, (TopicFlags{.wordWrap = 1, .autoIndent = 0}));
    EXPECT_EQ(result.merged.topics[0].text, "a\nb\n");
    EXPECT_TRUE(result.conflicts.empty());
}

// A merged text longer than a topic may hold is a conflict, not a damaged notebook.
TEST(MergeNotebooks, AMergedTextTooLongIsAConflict) {
    const std::string big(30000, 'x');
    // The long lines go in on opposite sides of the unchanged line mid, so line by line this would
    // merge cleanly, into 60006 bytes. Each side alone has 30005 and still fits. The texts are
    // kept in named strings because a topic can point at its text without owning it.
    const std::string oursText = big + "\nmid\n", theirsText = "mid\n" + big + "\n";
    const NotebookImage base = Book({{"A", {}, "mid\n"}});
    const NotebookImage ours = Book({{"A", {}, oursText}});
    const NotebookImage theirs = Book({{"A", {}, theirsText}});
    const NotebookMergeResult result = MergeNotebooks(base, ours, theirs);
    EXPECT_FALSE(result.conflicts.empty());
    EXPECT_EQ(Texts(result.merged),
              (Texts_t{{"A", big + "\nmid\n"}, {"A (conflict)", "mid\n" + big + "\n"}}));
}

TEST(MergeNotebooks, SidesInTwoEncodingsMergeInUtf8) {
    NotebookImage base = Book({{"Caf\xE9", {}, "one\ntwo\n"}});
    NotebookImage ours = Book({{"Caf\xC3\xA9", {}, "one\ntwo\n\xC5\x81\n"}});
    // One UTF-8 side is enough to make the merge UTF-8, although theirs stays in Windows-1252.
    ours.version = kNotebookVersionUtf8;
    NotebookImage theirs = Book({{"Caf\xE9", {}, "ONE \x80\ntwo\n"}});
    const TextEncoding encoding = MergedEncoding(ours, theirs);
    ASSERT_EQ(encoding, TextEncoding::Utf8);
    // The base is converted too: otherwise its name, with the single byte E9, would not match the
    // two-byte form in the converted sides, and the topic would not be recognized as the same one.
    for (NotebookImage* side : {&base, &ours, &theirs})
        ConvertImage(*side, encoding);
    const NotebookMergeResult result = MergeNotebooks(base, ours, theirs);
    EXPECT_TRUE(result.conflicts.empty());
    EXPECT_EQ(result.merged.version, kNotebookVersionUtf8);
    // Byte 80 is the euro sign in Windows-1252 and becomes E2 82 AC. Theirs changed the first line
    // and ours added a third, with the line two between them.
    EXPECT_EQ(Texts(result.merged), (std::map<std::string, std::string>{
                                        {"Caf\xC3\xA9", "ONE \xE2\x82\xAC\ntwo\n\xC5\x81\n"}}));

    // Back to Windows-1252, a text it cannot hold stays as it is.
    NotebookImage unicode = Book({{"\xC5\x81", {}, "\xC5\x81\n"}, {"A", {}, "\xC3\xA9\n"}});
    unicode.version = kNotebookVersionUtf8;
    // The choice is made per text, not for the whole image: U+0141 has no place in Windows-1252
    // and keeps its two bytes, while C3 A9 in the other topic becomes E9.
    ConvertImage(unicode, TextEncoding::Windows1252);
    EXPECT_EQ(unicode.version, kNotebookVersion);
    EXPECT_EQ(Texts(unicode),
              (std::map<std::string, std::string>{{"\xC5\x81", "\xC5\x81\n"}, {"A", "\xE9\n"}}));
}

TEST(ConflictTopicName, TellsTheNamesTheMergeGives) {
    // The number may have several digits. The names refused below lack a name before the suffix,
    // have no digits after the space, or differ in the word itself.
    for (const char* name : {"A (conflict)", "A (conflict 2)", "Long name (conflict 12)"})
        EXPECT_TRUE(IsConflictTopicName(name)) << name;
    for (const char* name :
         {"A", " (conflict)", "A (conflict x)", "A (conflict )", "A (conflicts)"})
        EXPECT_FALSE(IsConflictTopicName(name)) << name;
}

TEST(ConflictTopicsNotice, ListsTheFirstFewAndCountsTheRest) {
    EXPECT_EQ(ConflictTopicsNotice({"A", "B"}, TextEncoding::Windows1252), "");
    std::vector<std::string> names = {"Plain"};
    // Twenty conflict names after one ordinary name: 15 are listed and the other 5 only counted.
    for (int i = 1; i <= 20; ++i)
        names.push_back("T" + std::to_string(i) + " (conflict)");
    const std::string notice = ConflictTopicsNotice(names, TextEncoding::Windows1252);
    EXPECT_NE(notice.find("    T1 (conflict)\n"), std::string::npos) << notice;
    EXPECT_NE(notice.find("    T15 (conflict)\n    and 5 more\n"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("T16"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("Plain"), std::string::npos) << notice;
}

TEST(NotebookAsText, OneBlockPerTopicInFileOrder) {
    // Zeta stands first to show that topics are not sorted. Its CR is dropped and its last line
    // gets the missing line end before the blank line that closes a block; an empty text leaves
    // just that blank line.
    const NotebookImage book =
        Book({{"Zeta", {.wordWrap = 1, .autoIndent = 0}, "one\r\ntwo"}, {"alpha", {}, ""}});
    EXPECT_EQ(NotebookAsText(book), "=== Zeta\nword wrap: on, auto indent: off\none\ntwo\n\n"
                                    "=== alpha\nword wrap: off, auto indent: on\n\n");
}

// The merge reads through the store's reader: a damaged file is refused with the message
// opening it gives; an older version is read without a question.
TEST(ReadNotebookImage, ChecksAsOpeningDoes) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message; // nullptr: read
    };
    const std::string good = NotebookBytes(Book({{"A", {}, "a\n"}}));
    const std::string older =
        test::NotebookBytes(9044).name("A").word(1).word(2).raw("a\n").str();
    const Case cases[] = {
        {"good", good, nullptr},
        {"version 9044", older, nullptr},
        {"text cut off", good.substr(0, good.size() - 1), "seems corrupted"},
        {"unknown version", "xx", "is not recognized"},
        {"two equal names", NotebookBytes(Book({{"A", {}, "1"}, {"a", {}, "2"}})),
         "Duplicate Topic found"},
    };
    for (const Case& c : cases) {
        test::TempDir tmp;
        // Made anew for each case and before the read, so that the boxes counted below belong to
        // this read alone.
        test::ScriptedUi ui;
        const std::optional<NotebookImage> read = ReadBack(tmp, c.bytes);
        EXPECT_EQ(read.has_value(), c.message == nullptr) << c.what;
        if (c.message) {
            ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
            EXPECT_NE(ui.boxes[0].text.find(c.message), std::string::npos) << c.what;
        } else {
            EXPECT_TRUE(ui.boxes.empty()) << c.what;
        }
    }
}

// Names and texts point into the file as read; only what a merge makes is new.
TEST(ReadNotebookImage, PointsIntoTheFile) {
    test::TempDir tmp;
    const std::optional<NotebookImage> book =
        ReadBack(tmp, NotebookBytes(Book({{"b", {}, "two\n"}, {"A", {}, "one\n"}})));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->topics.size(), 2u);
    EXPECT_EQ(book->topics[0], (TopicImage{"A", {}, "one\n"}));
    EXPECT_EQ(book->topics[1], (TopicImage{"b", {}, "two\n"}));
    // Comparing addresses, not characters, is the point: equal text at another address would mean
    // it had been copied.
    EXPECT_EQ(book->topics[0].text.data(),
              book->file->RecordTextInMemory(book->file->Topics()[0]).data());
    EXPECT_TRUE(book->made.empty());
}

} // namespace
} // namespace lfb
