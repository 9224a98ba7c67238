// The program's own help, read the way the build reads it: imported into a notebook with the
// identifying line, then checked so that every jump and reference keeps naming a topic, the
// keywords the dialogs ask for stay topics, and the help writer accepts every line.
#include "ScriptedUi.h"
#include "TempDir.h"
#include "fileio/TextFile.h"
#include "helpgen/HelpGeneration.h"
#include "store/ImportMerge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

constexpr const char* kHelpSource = LEAFBOOKS_HELP_SOURCE;
// The identifying line the build imports the help with.
constexpr const char* kIdLine = "#TOPIC";

// The keywords the program opens its help at: the Help buttons of its dialogs.
constexpr const char* kDialogKeywords[] = {
    "Select Topic Dialog Box",
    "Insert Jump Dialog Box",
    "LeafBooks Help Generation Dialog Box",
};

// What the topic editor opens (a work file of 1 to 32766 bytes) and what the help writer
// keeps whole as a topic title.
constexpr std::uintmax_t kEditorFileLimit = 32766;
constexpr std::size_t kTitleLimit = 128;
// The longest markup the help writer accepts, from "[~" up to its "]".
constexpr std::size_t kMarkupSpanLimit = 265;

constexpr std::string_view kMarkupStart = "[~";
constexpr std::string_view kJumpKeyword = "JUMP ";
constexpr std::string_view kReferenceKeyword = "REF ";

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A topic name as names compare: ASCII letters in capitals.
std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        c = Upper(c);
    return folded;
}

// `text` at `at` begins with `word`, ASCII letters compared without regard to case.
bool StartsWithFolded(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(text[at + i]) != Upper(word[i]))
            return false;
    return true;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

struct Markup {
    std::string name; // as written
};

class HelpSourceTest : public ::testing::Test {
protected:
    HelpSourceTest() {
        book.workDir = tmp.file("work");
        fs::create_directory(book.workDir);
        imported = ImportTopics(book, kHelpSource, kIdLine);
        for (const std::string& name : book.topics.SortedNames()) {
            std::string text;
            if (const std::optional<std::string> path = book.topics.WorkPathOf(name);
                path && ReadTextFile(*path, text))
                texts[name] = text;
        }
    }

    bool IsTopic(const std::string& name) { return book.topics.WorkPathOf(name).has_value(); }

    // Every markup of `text`; a fault found on the way is added to `faults`.
    std::vector<Markup> MarkupOf(const std::string& topic, const std::string& text,
                                 std::vector<std::string>& faults) {
        std::vector<Markup> found;
        for (const std::string& line : LinesOf(text)) {
            const auto fault = [&](const std::string& what) {
                faults.push_back(topic + ": " + what + " in line '" + line.substr(0, 60) + "'");
            };
            // As the help writer scans: a markup's name ends at its "]", and the search goes
            // on after it.
            std::size_t at = line.find(kMarkupStart);
            while (at != std::string::npos) {
                const std::size_t keyword = at + kMarkupStart.size();
                std::size_t nameStart = 0;
                if (StartsWithFolded(line, keyword, kJumpKeyword))
                    nameStart = keyword + kJumpKeyword.size();
                else if (StartsWithFolded(line, keyword, kReferenceKeyword))
                    nameStart = keyword + kReferenceKeyword.size();
                const std::size_t close = line.find(']', at);
                if (nameStart == 0)
                    fault("'[~' that starts no jump or reference");
                else if (close == std::string::npos)
                    fault("markup without ']'");
                else if (close - at > kMarkupSpanLimit)
                    fault("markup longer than 265 characters");
                else if (const std::string name = line.substr(nameStart, close - nameStart);
                         name.find_first_of("\\{}") != std::string::npos)
                    fault("markup name '" + name + "' with a character the help writer escapes");
                else if (!IsTopic(name))
                    fault("markup names '" + name + "', which is no topic");
                else
                    found.push_back({name});
                if (nameStart == 0 || close == std::string::npos)
                    at = line.find(kMarkupStart, keyword);
                else
                    at = line.find(kMarkupStart, close + 1);
            }
        }
        return found;
    }

    test::TempDir tmp;
    test::ScriptedUi ui;
    Notebook book;
    bool imported = false;
    std::map<std::string, std::string> texts;
};

TEST_F(HelpSourceTest, ImportsWholeAndQuietly) {
    ASSERT_TRUE(imported);
    EXPECT_THAT(ui.texts(), IsEmpty());
    // Every identifying line of the file started a topic of its own: no long line was split
    // where a piece begins like an identifying line, and no name was a duplicate.
    std::ifstream in(kHelpSource);
    std::size_t idLines = 0;
    for (std::string line; std::getline(in, line);)
        idLines += line.rfind(kIdLine, 0) == 0;
    EXPECT_EQ(book.topics.Count(), idLines);
    EXPECT_EQ(texts.size(), book.topics.Count());
}

TEST_F(HelpSourceTest, HasTheContentsAndTheKeywordsOfTheDialogs) {
    ASSERT_TRUE(imported);
    // The help writer makes the topic named Contents, in any case, the help's contents.
    EXPECT_TRUE(IsTopic("CONTENTS"));
    // Each topic's name is its keyword: the Help buttons need these names exactly.
    for (const char* keyword : kDialogKeywords)
        EXPECT_EQ(texts.count(keyword), 1u) << keyword;
}

TEST_F(HelpSourceTest, TopicsStayWithinWhatTheProgramTakes) {
    ASSERT_TRUE(imported);
    for (const auto& [name, text] : texts) {
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), kTitleLimit) << name;
        // Keywords end at ';', markup names at ']', and the help writer escapes \ { }.
        EXPECT_EQ(name.find_first_of(";]\\{}"), std::string::npos) << name;
        EXPECT_LT(text.size(), kImportedTopicLimit) << name;
        EXPECT_LE(fs::file_size(book.topics.WorkPathOf(name).value()), kEditorFileLimit) << name;
        for (const char c : text)
            if (c != '\n' && (c < ' ' || c > '~')) {
                ADD_FAILURE() << name << ": a byte that is not printable ASCII: "
                              << static_cast<int>(static_cast<unsigned char>(c));
                break;
            }
    }
}

TEST_F(HelpSourceTest, EveryJumpAndReferenceNamesATopic) {
    ASSERT_TRUE(imported);
    std::vector<std::string> faults;
    for (const auto& [name, text] : texts)
        MarkupOf(name, text, faults);
    EXPECT_THAT(faults, IsEmpty());
}

TEST_F(HelpSourceTest, EveryTopicCanBeReachedFromTheContents) {
    ASSERT_TRUE(imported);
    std::vector<std::string> faults;
    std::map<std::string, std::vector<std::string>> links; // by folded name
    for (const auto& [name, text] : texts)
        for (const Markup& m : MarkupOf(name, text, faults))
            links[Folded(name)].push_back(Folded(m.name));
    std::set<std::string> reached{"CONTENTS"};
    std::vector<std::string> open{"CONTENTS"};
    while (!open.empty()) {
        const std::string at = open.back();
        open.pop_back();
        for (const std::string& next : links[at])
            if (reached.insert(next).second)
                open.push_back(next);
    }
    for (const auto& [name, text] : texts)
        EXPECT_TRUE(reached.count(Folded(name))) << name << " is not reached from Contents";
}

TEST_F(HelpSourceTest, TheHelpWriterTakesEveryLine) {
    ASSERT_TRUE(imported);
    HelpSettings settings;
    settings.title = "LeafBooks Help";
    const HelpPaths paths = DeriveHelpPaths(tmp.file("LEAFBOOK.LFB"));
    SilentHelpProgress progress;
    EXPECT_TRUE(WriteHelpSources(book.topics, paths, settings, progress));
    EXPECT_THAT(ui.texts(), IsEmpty());
    EXPECT_EQ(book.topics.HelpNumberOf("Contents"), 0);
}

} // namespace
} // namespace lfb
