#include "store/StringDict.h"

#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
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

// Texts "in the notebook file" that get numbered work files when first needed.
class FakeStoredTexts final : public TStringDict::StoredTexts {
public:
    bool ReadRecord(const TFileSpec&, std::string_view& bytes) override {
        bytes = "text";
        return true;
    }
    bool CopyRecord(const TFileSpec&, std::string& bytes) const override {
        bytes = "text";
        return true;
    }
    std::optional<std::string> MakeWorkFile(std::string_view) override {
        return "/w/made" + std::to_string(++made_);
    }

private:
    int made_ = 0;
};

// The topics with work files are known without a walk over every record; through every kind
// of change, in any order, they are exactly the records that have one (a plain model of the
// same steps says which). Removals move the last record into the freed place, renames add and
// remove, a save moves the stored texts, so each kind is taken many times.
TEST(TStringDict, TheTopicsWithWorkFilesAreExactlyThoseThatHaveOne) {
    TStringDict d;
    d.SetStoredTexts(std::make_unique<FakeStoredTexts>());
    std::map<std::string, bool> model; // name -> has a work file
    int next = 0;
    auto fresh = [&next] { return "Topic " + std::to_string(100000 + next++); };
    for (int i = 0; i < 300; ++i) { // read from a notebook file, in name order
        const std::string name = fresh();
        ASSERT_TRUE(d.AddStoredTopic(name, {}, 2 + 10 * static_cast<std::uint64_t>(i), 4));
        model[name] = false;
    }
    std::mt19937 random(15);
    auto anyName = [&] {
        auto at = model.begin();
        std::advance(at, std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random));
        return at->first;
    };
    for (int step = 0; step < 4000; ++step) {
        const int what = std::uniform_int_distribution<int>(0, 6)(random);
        if (model.empty() || what == 0) {
            const std::string name = fresh();
            ASSERT_TRUE(d.AddTopic(name, "/w/added"));
            model[name] = true;
        } else if (what == 1) {
            const std::string name = "A stored " + fresh(); // out of order: into the table
            ASSERT_TRUE(d.AddStoredTopic(name, {}, 2, 4));
            model[name] = false;
        } else if (what == 2) { // opened, dropped, printed ...: the topic gets its work file
            const std::string name = anyName();
            ASSERT_TRUE(d.WorkPathOf(name));
            model[name] = true;
        } else if (what == 3) { // an editor's text saved into a new work file
            const std::string name = anyName();
            d.SetWorkPath(name, "/w/set");
            model[name] = true;
        } else if (what == 4) {
            const std::string name = anyName(), renamed = fresh();
            ASSERT_TRUE(d.RenameTopic(name, renamed));
            model.erase(name);
            model[renamed] = true;
        } else if (what == 5) {
            const std::string name = anyName();
            d.RemoveTopic(name);
            model.erase(name);
        } else if (step % 50 == 0) { // saved: the texts without work files follow the new file
            std::vector<TStringDict::NewRecord> records;
            for (TStringDict::Entry* entry : d.SortedEntries())
                if (entry->spec.storedText)
                    records.push_back({entry, 2 + 10 * records.size(), 4});
            d.MoveStoredTexts(std::make_unique<FakeStoredTexts>(), records);
            for (TStringDict::Entry* entry : d.SortedEntries())
                EXPECT_TRUE(entry->spec.inStoredFile) << "every topic is in the saved file";
        }
        std::set<std::string> listed, expected;
        for (const TStringDict::Entry* entry : d.EntriesWithWorkFiles()) {
            EXPECT_FALSE(entry->spec.storedText) << entry->name;
            EXPECT_TRUE(listed.insert(entry->name).second) << "twice: " << entry->name;
        }
        for (const auto& [name, made] : model) {
            ASSERT_NE(d.Find(name), nullptr) << name;
            EXPECT_EQ(!d.Find(name)->spec.storedText, made) << name;
            if (made)
                expected.insert(name);
        }
        ASSERT_EQ(listed, expected) << "after step " << step << " (" << what << ")";
    }
    d.Clear();
    EXPECT_TRUE(d.EntriesWithWorkFiles().empty());
}

} // namespace
} // namespace lfb
