// lfb between a terminal's locale and the Windows-1252 of a notebook: names and texts given
// and printed under a UTF-8 locale are converted, characters a notebook cannot hold are
// refused by name; under the C locale and with --raw the bytes pass as they are.
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using Result = test::ProgramResult;

struct Case {
    const char* label;
    std::string utf8;
    std::optional<std::string> ansi; // none: a notebook cannot hold it
    const char* refused = "";        // the character the refusal names
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"ascii", "Plain topic 1", "Plain topic 1"},
        {"letters", "Café Thé Ärger ÿ", "Caf\xE9 Th\xE9 \xC4rger \xFF"},
        {"punctuation 0x80-0x9F", "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ",
         "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98"
         "\x99\x9A\x9B\x9C\x9E\x9F"},
        {"polish", "Łódź", std::nullopt, "'Ł' (U+0141)"},
        {"greek", "Αθήνα", std::nullopt, "'Α' (U+0391)"},
        {"cjk", "日本語", std::nullopt, "'日' (U+65E5)"},
        {"emoji", "ok 😀", std::nullopt, "'😀' (U+1F600)"},
        {"combining mark", "Cafe\u0301", std::nullopt, "(U+0301)"},
    };
    return cases;
}

class LfbEncoding : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::setlocale(LC_CTYPE, kUtf8Locale))
            GTEST_SKIP() << "no " << kUtf8Locale << " locale on this system";
        std::setlocale(LC_CTYPE, "C");
    }

    Result run(const char* locale, std::vector<std::string> args, const std::string& input = {}) {
        return test::RunProgram(LFB_BINARY, {.args = std::move(args),
                                             .env = {{"LC_ALL", locale}},
                                             .input = input});
    }
    Result utf8(std::vector<std::string> args, const std::string& input = {}) {
        return run(kUtf8Locale, std::move(args), input);
    }

    static constexpr const char* kUtf8Locale = "C.UTF-8";
    test::TempDir tmp;
    const std::string book = tmp.file("u.lfb");
};

TEST_F(LfbEncoding, NamesAndTextsConvertUnderAUtf8LocaleOrAreRefusedByName) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        fs::remove(book);
        const Result added = utf8({"add", book, c.utf8}, "text: " + c.utf8 + "\n");
        if (!c.ansi) {
            EXPECT_EQ(added.status, 1);
            EXPECT_NE(added.err.find(c.refused), std::string::npos) << added.err;
            EXPECT_NE(added.err.find("cannot store"), std::string::npos) << added.err;
            EXPECT_FALSE(fs::exists(book));
            continue;
        }
        ASSERT_EQ(added.status, 0) << added.err;
        // The notebook holds Windows-1252; the terminal sees the UTF-8 it gave.
        EXPECT_EQ(utf8({"list", "--raw", book}).out, *c.ansi + "\n");
        EXPECT_EQ(utf8({"list", book}).out, c.utf8 + "\n");
        EXPECT_EQ(utf8({"show", book, c.utf8}).out, "text: " + c.utf8 + "\n");
        EXPECT_EQ(utf8({"show", "--raw", book, *c.ansi}).out, "text: " + *c.ansi + "\n");
        const Result grep = utf8({"grep", book, c.utf8});
        EXPECT_EQ(grep.out, c.utf8 + ":1:text: " + c.utf8 + "\n") << grep.err;
    }
}

TEST_F(LfbEncoding, ATextThatIsNotInTheNotebookIsRefusedByName) {
    ASSERT_EQ(utf8({"add", book, "Thé"}, "fine\n").status, 0);
    // The topic name is fine; the text read by add is not.
    const Result added = utf8({"add", book, "Second"}, "line one\nŁódź\n");
    EXPECT_EQ(added.status, 1);
    EXPECT_NE(added.err.find("the text holds 'Ł' (U+0141)"), std::string::npos) << added.err;
    EXPECT_EQ(utf8({"list", book}).out, "Thé\n");
    // Bytes that are not UTF-8 are not guessed at.
    const Result notUtf8 = utf8({"show", book, "Th\xE9"});
    EXPECT_EQ(notUtf8.status, 1);
    EXPECT_NE(notUtf8.err.find("not UTF-8"), std::string::npos) << notUtf8.err;
    // Messages name the topic as the terminal writes it.
    const Result missing = utf8({"show", book, "Ça"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("'Ça'"), std::string::npos) << missing.err;
}

TEST_F(LfbEncoding, UnderTheCLocaleBytesPassAsTheyAre) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        fs::remove(book);
        const std::string bytes = c.ansi.value_or(c.utf8);
        ASSERT_EQ(run("C", {"add", book, bytes}, bytes + "\n").status, 0);
        EXPECT_EQ(run("C", {"list", book}).out, bytes + "\n");
        EXPECT_EQ(run("C", {"show", book, bytes}).out, bytes + "\n");
        EXPECT_EQ(utf8({"list", "--raw", book}).out, bytes + "\n");
    }
}

TEST_F(LfbEncoding, HelpTitleAndCopyrightAreStoredAsWindows1252) {
    ASSERT_EQ(utf8({"add", book, "Topic"}, "text\n").status, 0);
    const Result made = utf8({"help", book, "--title", "Zürich – Guide", "--copyright", "© Zoë"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ifstream project(tmp.file("u.HPJ"), std::ios::binary);
    std::stringstream bytes;
    bytes << project.rdbuf();
    EXPECT_NE(bytes.str().find("Z\xFCrich \x96 Guide"), std::string::npos) << bytes.str();
    EXPECT_NE(bytes.str().find("\xA9 Zo\xEB"), std::string::npos) << bytes.str();

    const Result refused = utf8({"help", book, "--title", "Gdańsk"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the title holds 'ń' (U+0144)"), std::string::npos) << refused.err;
}

} // namespace
} // namespace lfb
