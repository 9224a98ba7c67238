#include "store/StringDict.h"

#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lfb {
namespace {

TEST(JString, EqualityOrderAndHashFoldOnlyAsciiLetters) {
    EXPECT_EQ(JString("").len(), 1);
    EXPECT_EQ(NameHash(""), 0);
    EXPECT_EQ(NameHash("A"), 260); // rotl(0^'A') = 130, then the terminator: rotl(130) = 260
    EXPECT_EQ(NameHash("abc"), NameHash("ABC"));
    EXPECT_TRUE(EqualNames("Topic", "tOPIC"));
    EXPECT_FALSE(EqualNames("\xC9t\xE9", "\xE9t\xE9")); // accented capital vs small letter
    EXPECT_FALSE(EqualNames("ab", "abc"));
    EXPECT_TRUE(NameLess("a", "B"));
    EXPECT_TRUE(NameLess("Z", "\xE9"));  // bytes above 127 sort after letters
    EXPECT_TRUE(NameLess("a", "_"));    // folded a (0x41) before _ (0x5F)
    EXPECT_TRUE(NameLess("ab", "abc"));
}

// The dictionaries bucket by a hash that keeps names apart which the 16-bit name hash
// lumps together (a few hundred values for ten thousand numbered names).
TEST(JString, TheDictionaryHashSpreadsNumberedNames) {
    std::set<std::size_t> hashes;
    for (int i = 0; i < 10000; ++i)
        hashes.insert(FoldedNameHash("Meeting notes " + std::to_string(i)));
    EXPECT_EQ(hashes.size(), 10000u);
    EXPECT_EQ(FoldedNameHash("Topic"), FoldedNameHash("tOPIC"));
    EXPECT_NE(FoldedNameHash("\xC9"), FoldedNameHash("\xE9"));
}

TEST(TStringDict, NamesAreUniqueWithoutRegardToCase) {
    TStringDict d;
    EXPECT_TRUE(d.AddTopic("Alpha", "/w/N0000000"));
    EXPECT_FALSE(d.AddTopic("ALPHA", "/w/N0000001"));
    EXPECT_FALSE(d.Failed());
    EXPECT_EQ(d.WorkPathOf("alpha"), "/w/N0000000");
    EXPECT_EQ(d.StoredName("aLpHa"), "Alpha");
    EXPECT_TRUE(d.AddTopic("\xC9t\xE9", "/w/1"));
    EXPECT_TRUE(d.AddTopic("\xE9t\xE9", "/w/2"));
    EXPECT_EQ(d.Count(), 3u);
}

TEST(TStringDict, SortedNamesAscendWithoutRegardToCase) {
    TStringDict d;
    EXPECT_TRUE(d.SortedNames().empty());
    for (const char* n : {"b", "A", "d"})
        d.AddTopic(n, std::string("/w/") + n);
    EXPECT_EQ(d.SortedNames(), (std::vector<std::string>{"A", "b", "d"}));
}

TEST(TStringDict, RecordsAndAbsentNames) {
    TStringDict d;
    d.AddTopic("t", "/w/t");
    EXPECT_EQ(d.GetTopicFlags("t"), (TopicFlags{.wordWrap = 0, .autoIndent = 1}));
    d.SetTopicFlags("T", {.wordWrap = 1, .autoIndent = 0});
    EXPECT_EQ(d.GetTopicFlags("t"), (TopicFlags{.wordWrap = 1, .autoIndent = 0}));
    EXPECT_EQ(d.GetTopicFlags("missing"), std::nullopt);
    EXPECT_EQ(d.HelpNumberOf("missing"), -1);
    EXPECT_EQ(d.HelpNumberOf("t"), 0);
    d.SetHelpNumber("t", 4);
    EXPECT_EQ(d.HelpNumberOf("T"), 4);
    d.RemoveTopic("missing");
    d.RemoveTopic("T");
    EXPECT_EQ(d.WorkPathOf("t"), std::nullopt);
    EXPECT_EQ(d.Count(), 0u);
}

TEST(TStringDict, RenameKeepsTheWorkFileAndSettingsAndRefusesEqualNames) {
    TStringDict d;
    d.AddTopic("Old", "/w/1");
    d.AddTopic("Other", "/w/2");
    d.SetTopicFlags("Old", {.wordWrap = 1, .autoIndent = 0});
    EXPECT_FALSE(d.RenameTopic("Old", "OTHER"));
    EXPECT_FALSE(d.RenameTopic("Old", "old")); // the same name in other letters
    EXPECT_FALSE(d.RenameTopic("missing", "x"));
    EXPECT_FALSE(d.Failed());
    ASSERT_TRUE(d.RenameTopic("OLD", "New"));
    EXPECT_EQ(d.WorkPathOf("Old"), std::nullopt);
    EXPECT_EQ(d.WorkPathOf("new"), "/w/1");
    EXPECT_EQ(d.StoredName("NEW"), "New");
    EXPECT_EQ(d.GetTopicFlags("New"), (TopicFlags{.wordWrap = 1, .autoIndent = 0}));
    EXPECT_EQ(d.Count(), 2u);
}

} // namespace
} // namespace lfb

namespace lfb {
namespace {

// Many names added, removed and renamed in turn: every lookup and the sorted names stay those
// of a plain set of the same names (the table moves records and slots as names go).
TEST(TStringDict, AddsRemovalsAndRenamesKeepEveryNameFindable) {
    TStringDict d;
    std::set<std::string, bool (*)(std::string_view, std::string_view)> model(NameLess);
    auto name = [](int i) { return "Topic " + std::to_string(i * 7919 % 5003); };
    for (int i = 0; i < 5003; ++i) {
        ASSERT_TRUE(d.AddTopic(name(i), "w"));
        model.insert(name(i));
    }
    for (int i = 0; i < 5003; i += 3) {
        d.RemoveTopic(name(i));
        model.erase(name(i));
    }
    for (int i = 1; i < 5003; i += 3) {
        ASSERT_TRUE(d.RenameTopic(name(i), "renamed " + name(i)));
        model.erase(name(i));
        model.insert("renamed " + name(i));
    }
    EXPECT_EQ(d.Count(), model.size());
    EXPECT_EQ(d.SortedNames(), std::vector<std::string>(model.begin(), model.end()));
    for (int i = 0; i < 5003; ++i) {
        EXPECT_EQ(d.Contains(name(i)), model.contains(name(i))) << name(i);
        EXPECT_EQ(d.Contains("RENAMED " + name(i)), model.contains("renamed " + name(i)));
    }
}

} // namespace
} // namespace lfb
