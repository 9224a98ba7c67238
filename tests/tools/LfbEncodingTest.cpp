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
        return test::RunProgram(
            LFB_BINARY, {.args = std::move(args), .env = {{"LC_ALL", locale}}, .input = input});
    }
    Result utf8(std::vector<std::string> args, const std::string& input = {}) {
        return run(kUtf8Locale, std::move(args), input);
    }

    static constexpr const char* kUtf8Locale = "C.UTF-8";
    test::TempDir tmp;
    const std::string book = tmp.file("u.lfb");
};

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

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

// grep -i folds every letter the notebook's encoding has in two cases, in either encoding.
TEST_F(LfbEncoding, GrepIgnoringCaseFoldsLettersBeyondAsciiInEitherEncoding) {
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "UTF-8 notebook" : "Windows-1252 notebook");
        fs::remove(book);
        ASSERT_EQ(utf8({"add", book, "Notiz"}, "kein ÄRGER\nnur ärger\nStraße\n").status, 0);
        if (unicode) {
            ASSERT_EQ(utf8({"convert", book, "--unicode"}).status, 0);
        }
        const Result found = utf8({"grep", book, "ärger", "-i"});
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(found.out, "Notiz:1:kein ÄRGER\nNotiz:2:nur ärger\n");
        EXPECT_EQ(utf8({"grep", book, "ärger"}).out, "Notiz:2:nur ärger\n");
        // ß has no capital of its own length: it matches only itself.
        EXPECT_EQ(utf8({"grep", book, "STRASSE", "-i"}).status, 1);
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
    const std::string project = Bytes(tmp.file("u.HPJ"));
    EXPECT_NE(project.find("Z\xFCrich \x96 Guide"), std::string::npos) << project;
    EXPECT_NE(project.find("\xA9 Zo\xEB"), std::string::npos) << project;

    const Result refused = utf8({"help", book, "--title", "Gdańsk"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the title holds 'ń' (U+0144)"), std::string::npos) << refused.err;
}

// The text file of import and merge: the notebook's bytes by default, UTF-8 when asked.
TEST_F(LfbEncoding, ImportAndMergeInUtf8ConvertOrRefuseNamingThePlace) {
    const std::string in = tmp.file("in.txt");
    const std::string out = tmp.file("out.txt");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        fs::remove(book);
        Put(in, "notes für later\n#Ä\n" + c.utf8 + "\nline: " + c.utf8 + "\n");
        const Result imported = utf8({"import", book, in, "--id", "#Ä", "--encoding", "utf-8"});
        if (!c.ansi) {
            EXPECT_EQ(imported.status, 1);
            const std::string refused = c.refused;
            const std::size_t code = refused.find("U+");
            EXPECT_NE(imported.err.find(refused.substr(code, refused.find(')') - code)),
                      std::string::npos)
                << imported.err;
            EXPECT_NE(imported.err.find("at line 3, column"), std::string::npos) << imported.err;
            EXPECT_FALSE(fs::exists(book));
            continue;
        }
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(utf8({"list", "--raw", book}).out, *c.ansi + "\n");
        EXPECT_EQ(utf8({"show", book, c.utf8}).out, "line: " + c.utf8 + "\n");
        // Written back in UTF-8 it is the file read, without the lines before the first topic.
        fs::remove(out);
        const Result merged = utf8({"merge", book, out, "--id", "#Ä", "--encoding", "utf-8"});
        ASSERT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(Bytes(out), "#Ä\r\n" + c.utf8 + "\r\nline: " + c.utf8 + "\r\n");
        // By default the file holds the notebook's own bytes, both ways.
        fs::remove(out);
        ASSERT_EQ(utf8({"merge", book, out, "--id", "#T"}).status, 0);
        const std::string stored = "#T\r\n" + *c.ansi + "\r\nline: " + *c.ansi + "\r\n";
        EXPECT_EQ(Bytes(out), stored);
        fs::remove(book);
        ASSERT_EQ(utf8({"import", book, out, "--id", "#T"}).status, 0);
        EXPECT_EQ(utf8({"list", "--raw", book}).out, *c.ansi + "\n");
    }
}

TEST_F(LfbEncoding, AUtf8ImportRefusesWholeAFileThatIsNotUtf8) {
    const std::string in = tmp.file("in.txt");
    // A byte order mark is not a character of the text; the third topic is Windows-1252.
    Put(in,
        "\xEF\xBB\xBF#T\r\nOne\r\nfine\r\n#T\r\nTwo\r\nalso fine\r\n#T\r\nThree\r\ncaf\xE9\r\n");
    const Result refused = utf8({"import", book, in, "--id", "#T", "--encoding", "utf-8"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is not UTF-8: byte 0xE9 at line 9, column 4"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(book));
    // Without the bad topic the mark goes and the rest comes in.
    Put(in, "\xEF\xBB\xBF#T\r\nOne\r\nfine\r\n");
    const Result imported = utf8({"import", book, in, "--id", "#T", "--encoding", "utf-8"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(utf8({"list", book}).out, "One\n");
    const Result unknown = utf8({"import", book, in, "--id", "#T", "--encoding", "latin-9"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("'latin-9' is not known"), std::string::npos) << unknown.err;
}

TEST_F(LfbEncoding, TextconvAndItsMessagesSpeakTheLocale) {
    ASSERT_EQ(utf8({"add", book, "Thé"}, "Zürich €\n").status, 0);
    const Result shown = utf8({"textconv", book});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(shown.out.starts_with("=== Thé\n")) << shown.out;
    EXPECT_NE(shown.out.find("\nZürich €\n"), std::string::npos) << shown.out;
    const Result raw = utf8({"textconv", "--raw", book});
    EXPECT_NE(raw.out.find("\nZ\xFCrich \x80\n"), std::string::npos) << raw.out;
    EXPECT_EQ(run("C", {"textconv", book}).out, raw.out);
}

// A locale with an 8-bit encoding of its own, made for the test (no such locale need be
// installed): what the terminal gives and shows goes through iconv.
TEST_F(LfbEncoding, AnIso8859LocaleConvertsThroughIconv) {
    const std::string folder = tmp.file("locales");
    fs::create_directory(folder);
    const Result made = test::RunProgram(
        "/usr/bin/localedef", {"-i", "pl_PL", "-f", "ISO-8859-2", folder + "/pl_PL.ISO-8859-2"});
    if (made.status != 0 && !fs::exists(folder + "/pl_PL.ISO-8859-2/LC_CTYPE"))
        GTEST_SKIP() << "localedef could not make an ISO-8859-2 locale: " << made.err;
    const auto latin2 = [&](std::vector<std::string> args, const std::string& input = {}) {
        return test::RunProgram(LFB_BINARY,
                                {.args = std::move(args),
                                 .env = {{"LC_ALL", "pl_PL.ISO-8859-2"}, {"LOCPATH", folder}},
                                 .input = input});
    };
    // "Kéz" is in both encodings (0xE9); "Łódź" is not in Windows-1252: 'Ł' is 0xA3 in Latin-2.
    ASSERT_EQ(latin2({"add", book, "K\xE9z"}, "\xA9koda\n").status, 0); // Š: 0xA9 in Latin-2
    EXPECT_EQ(utf8({"list", book}).out, "Kéz\n");
    EXPECT_EQ(utf8({"show", book, "Kéz"}).out, "Škoda\n");
    EXPECT_EQ(latin2({"show", book, "K\xE9z"}).out, "\xA9koda\n");
    const Result refused = latin2({"add", book,
                                   "\xA3\xF3"
                                   "d\xBC"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("holds '\xA3' (U+0141)"), std::string::npos) << refused.err;
    // A stored character Latin-2 lacks is shown by its code, and said once.
    ASSERT_EQ(utf8({"add", book, "Euro"}, "€ and € again\n").status, 0);
    const Result lacking = latin2({"show", book, "Euro"});
    EXPECT_EQ(lacking.status, 0);
    EXPECT_EQ(lacking.out, "<U+20AC> and <U+20AC> again\n");
    EXPECT_NE(lacking.err.find("has no character <U+20AC>"), std::string::npos) << lacking.err;
    EXPECT_EQ(lacking.err.find("<U+20AC>", lacking.err.find("<U+20AC>") + 1), std::string::npos);
    EXPECT_EQ(latin2({"show", "--raw", book, "Euro"}).out, "\x80 and \x80 again\n");

    // A UTF-8 notebook takes every Latin-2 letter, and shows what Latin-2 lacks by its code.
    ASSERT_EQ(utf8({"convert", book, "--unicode"}).status, 0);
    const Result added = latin2({"add", book, "\xA3\xF3" "d\xBC"}, "\xA3\xF3" "d\xBC\n");
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(utf8({"show", book, "Łódź"}).out, "Łódź\n");
    EXPECT_EQ(latin2({"show", book, "\xA3\xF3" "d\xBC"}).out, "\xA3\xF3" "d\xBC\n");
    EXPECT_EQ(latin2({"show", book, "Euro"}).out, "<U+20AC> and <U+20AC> again\n");

    // Messages reach standard error in Latin-2: a topic name and a path, what Latin-2 lacks
    // by its code.
    const Result exists = latin2({"add", book, "\xA3\xF3" "d\xBC"}, "again\n");
    EXPECT_NE(exists.err.find("'\xA3\xF3" "d\xBC'"), std::string::npos) << exists.err;
    const std::string other = tmp.file("Łódź 日本.LFB");
    Put(other, "not a notebook");
    const Result listed = latin2({"list", other});
    EXPECT_NE(listed.err.find("\xA3\xF3" "d\xBC <U+65E5><U+672C>.LFB' is not recognized"),
              std::string::npos)
        << listed.err;
}

// A file name reaches standard error with every character, under a UTF-8 locale and under C
// (whose terminal takes the bytes: messages are UTF-8 there too); bytes that are not UTF-8
// show as U+FFFD.
TEST_F(LfbEncoding, MessagesNameAPathWithEveryCharacter) {
    std::vector<std::pair<std::string, std::string>> names; // the file's name, as shown
    for (const Case& c : Cases())
        names.emplace_back(c.utf8 + ".LFB", c.utf8 + ".LFB");
    names.emplace_back("R\xE9sum\xE9.LFB", "R\uFFFDsum\uFFFD.LFB");
    for (const auto& [name, shown] : names) {
        for (const char* locale : {kUtf8Locale, "C"}) {
            SCOPED_TRACE(shown + " under " + locale);
            const std::string path = tmp.file(name);
            Put(path, "not a notebook");
            const Result listed = run(locale, {"list", path});
            EXPECT_NE(listed.status, 0);
            EXPECT_NE(listed.err.find("File '" + tmp.file(shown) + "' is not recognized"),
                      std::string::npos)
                << listed.err;
        }
    }
}

} // namespace
} // namespace lfb
