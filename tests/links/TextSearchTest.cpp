// Finding a text in one topic and in every topic of a notebook.
#include "links/TextSearch.h"
#include "CaseName.h"
#include "LinksFixture.h"
#include "links/CountByte.h"
#include "links/FindBytes.h"
#include "store/JString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace lfb {
namespace {

struct FindCase {
    const char* what;
    std::string pattern;
    bool caseSensitive;
    std::string text;
    // line:column of each matching line
    std::vector<std::pair<std::size_t, std::size_t>> found;
    TextEncoding encoding = TextEncoding::Windows1252;
};

class TextFinderTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(TextFinderTable, FindsEachMatchingLineOnceAtItsFirstMatch) {
    const FindCase& c = GetParam();
    const TextFinder finder(c.pattern, c.caseSensitive, c.encoding);
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (const LineMatch& m : finder.MatchingLines(c.text))
        found.emplace_back(m.line, m.column);
    EXPECT_EQ(found, c.found) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextFinderTable,
    ::testing::Values(
        FindCase{
            "case ignored", "budget", false, "The BUDGET\nbudget and Budget\n", {{0, 4}, {1, 0}}},
        FindCase{"case counts", "Budget", true, "The BUDGET\nbudget and Budget\n", {{1, 11}}},
        FindCase{"Windows-1252 letters fold", "caf\xe9", false, "CAF\xc9\nCAF\xe9\n", {{0, 0}, {1, 0}}},
        FindCase{"Windows-1252 letters of 0x80-0x9F fold",
                 "\x9a\x9c\x9e\xff", false, "x \x8a\x8c\x8e\x9f", {{0, 2}}},
        FindCase{"the multiplication sign is no letter", "\xf7", false, "\xd7", {}},
        FindCase{"case counts in Windows-1252", "\xe9", true, "\xc9\n\xe9", {{1, 0}}},
        // UTF-8: each letter whose other case is as long in bytes.
        FindCase{"UTF-8 letters fold",
                 "\xc3\xa4rger", false, "\xc3\x84rger mit\n\xc3\x84RGER\nSo ein \xc3\xa4rger",
                 {{0, 0}, {1, 0}, {2, 7}}, TextEncoding::Utf8},
        FindCase{"UTF-8 Greek and Cyrillic",
                 "\xce\x91\xce\x98\xce\x89\xce\x9d\xce\x91 \xd0\x9c\xd0\x98\xd0\xa0", false,
                 "\xce\xb1\xce\xb8\xce\xae\xce\xbd\xce\xb1 \xd0\xbc\xd0\xb8\xd1\x80", {{0, 0}},
                 TextEncoding::Utf8}, // ΑΘΉΝΑ ΜИР / αθήνα мир
        FindCase{"UTF-8 sharp s matches only itself",
                 "STRASSE", false, "Stra\xc3\x9f" "e\nstrasse", {{1, 0}}, TextEncoding::Utf8},
        FindCase{"UTF-8 dotted capital I matches only itself",
                 "\xc4\xb0stanbul", false, "istanbul\nISTANBUL\n\xc4\xb0STANBUL", {{2, 0}},
                 TextEncoding::Utf8},
        FindCase{"UTF-8 case counts", "\xc3\x84", true, "\xc3\xa4\n\xc3\x84", {{1, 0}},
                 TextEncoding::Utf8},
        FindCase{"UTF-8 bytes that are not UTF-8 stay as they are",
                 "\xc3\xa9", false, "\xff \xc3\x89", {{0, 2}}, TextEncoding::Utf8},
        FindCase{"empty pattern", "", false, "anything", {}},
        FindCase{"no match", "zz", false, "a\nb\n", {}},
        FindCase{"last line without LF", "end", false, "a\nb\nthe end", {{2, 4}}},
        FindCase{"match at the very start", "a", true, "a\n\na", {{0, 0}, {2, 0}}},
        FindCase{"pattern over a line end", "a\nb", true, "a\nb", {}}),
    test::NamedBy(&FindCase::what));

TEST(TextFinder, GivesTheLineWithoutItsLineEnd) {
    const TextFinder finder("two", false);
    const auto found = finder.MatchingLines("one\nline TWO here\nthree");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "line TWO here");
}

// The plain search the fast one must agree with: every place, byte by byte.
std::size_t ReferenceFind(std::string_view text, std::size_t from, std::string_view pattern,
                          bool foldLetters) {
    for (std::size_t at = from; pattern.size() <= text.size() && at <= text.size() - pattern.size();
         ++at) {
        bool same = true;
        for (std::size_t i = 0; same && i < pattern.size(); ++i)
            same = (foldLetters ? FoldCase(text[at + i]) : text[at + i]) == pattern[i];
        if (same)
            return at;
    }
    return std::string_view::npos;
}

// Texts and patterns around the sixteen-byte steps: matches at the very start and end, one
// byte short of the end, across a step, first and last bytes matching without the middle.
TEST(FindBytes, AgreesWithThePlainSearch) {
    std::mt19937 random(15);
    const std::string alphabet = "abAB \n\r\xe9\xc9\x80[]~";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 70)(random), ' ');
        for (char& c : text)
            c = alphabet[letter(random)];
        std::string pattern(std::uniform_int_distribution<std::size_t>(1, 5)(random), ' ');
        for (char& c : pattern)
            c = alphabet[letter(random) % 4]; // a, b, A, B: often found
        if (round % 3 == 0 && text.size() >= pattern.size())
            text.replace(text.size() - pattern.size(), pattern.size(), pattern);
        const bool fold = round % 2 == 0;
        std::string sought = pattern;
        if (fold)
            for (char& c : sought)
                c = FoldCase(c);
        // The text at the very end of its buffer, so that a read past it would show.
        const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
        std::memcpy(exact.get(), text.data(), text.size());
        const std::string_view view(exact.get(), text.size());
        for (std::size_t from : {std::size_t{0}, std::size_t{1}, text.size() / 2, text.size(),
                                 text.size() + 1})
            ASSERT_EQ(FindBytes(view, from, sought, fold), ReferenceFind(view, from, sought, fold))
                << "text '" << text << "' pattern '" << sought << "' from " << from;
    }
}

TEST(CountByte, CountsAsStdCountDoes) {
    std::mt19937 random(15);
    for (int round = 0; round < 500; ++round) {
        // Some longer than the 4,080 bytes after which the step's counts are added up.
        const std::size_t longest = round % 10 == 0 ? 9000 : 100;
        std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
        for (char& c : text)
            c = "\n\x0a\x8a\xff\x00\x0b"[std::uniform_int_distribution<int>(0, 5)(random)];
        ASSERT_EQ(CountByte(text, '\n'),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
        ASSERT_EQ(CountByte(text, '\xff'),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\xff')));
    }
}

using TopicSearchTest = test::LinksFixture;

std::vector<std::string> Where(const std::vector<TopicMatch>& found) {
    std::vector<std::string> out;
    for (const TopicMatch& m : found)
        out.push_back(m.topic + ":" + std::to_string(m.line + 1) + ":" + m.lineText);
    return out;
}

TEST_F(TopicSearchTest, SearchesTopicsInNameOrderAndOpenEditorsAsTheyAreNow) {
    add("beta", "no\nthe needle\n");
    add("Alpha", "needle first\r\n");
    add("gamma", "saved needle\n");
    open["gamma"] = "unsaved\nNEEDLE in the editor\n";
    TopicTexts t = texts();
    TopicSearch search(t, "needle", false);
    std::vector<TopicMatch> found;
    while (search.Step(1, found)) {
    }
    EXPECT_EQ(Where(found), (std::vector<std::string>{"Alpha:1:needle first", "beta:2:the needle",
                                                      "gamma:2:NEEDLE in the editor"}));
}

// Each topic is read when its turn comes: a text changed before then is searched as changed,
// one changed after keeps the results it gave, a topic removed meanwhile is skipped.
TEST_F(TopicSearchTest, TextsThatChangeWhileItSearches) {
    add("a", "x\n");
    add("b", "x\n");
    add("c", "x\n");
    add("d", "x\n");
    TopicTexts t = texts();
    TopicSearch search(t, "x", true);
    std::vector<TopicMatch> found;
    ASSERT_TRUE(search.Step(1, found)); // a
    ASSERT_TRUE(WriteTextFile(pathOf("a"), "no more\n"));
    ASSERT_TRUE(WriteTextFile(pathOf("b"), "first\nnow x\n"));
    open["c"] = "typed, unsaved: x x\n";
    book.topics.RemoveTopic("d");
    add("bb", "x\n"); // added meanwhile: not searched
    while (search.Step(8, found)) {
    }
    EXPECT_EQ(Where(found),
              (std::vector<std::string>{"a:1:x", "b:2:now x", "c:1:typed, unsaved: x x"}));
    EXPECT_EQ(search.Searched(), 4u);
    EXPECT_TRUE(search.Done());
}

} // namespace
} // namespace lfb
