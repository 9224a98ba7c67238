// lfb on notebooks in UTF-8 (version 9046), run as the real program: names and texts in every
// script between the terminal and the notebook, conversion both ways, import and merge, help
// (read back by the help compiler and the program's own reader) and merge3 across encodings.
#include "RunProgram.h"
#include "TempDir.h"
#include "TextSamples.h"

#include "helpfile/HelpFileReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Result = test::ProgramResult;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The version word a notebook file starts with.
int VersionOf(const fs::path& path) {
    const std::string bytes = Bytes(path);
    if (bytes.size() < 2)
        return -1;
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
}

class LfbUnicodeNotebook : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::setlocale(LC_CTYPE, kUtf8Locale))
            GTEST_SKIP() << "no " << kUtf8Locale << " locale on this system";
        std::setlocale(LC_CTYPE, "C");
    }

    Result run(const char* locale, std::vector<std::string> args, const std::string& input = {}) {
        return test::RunProgram(LFB_BINARY, {.args = std::move(args),
                                             .env = {{"LC_ALL", locale}},
                                             .input = input,
                                             .folder = tmp.path()});
    }
    Result utf8(std::vector<std::string> args, const std::string& input = {}) {
        return run(kUtf8Locale, std::move(args), input);
    }

    // A UTF-8 notebook at `path` with one topic, made as a user makes one: added, converted.
    void MakeUnicodeNotebook(const std::string& path, const std::string& name = "Start",
                             const std::string& text = "first\n") {
        ASSERT_EQ(utf8({"add", path, name}, text).status, 0);
        const Result converted = utf8({"convert", path, "--unicode"});
        ASSERT_EQ(converted.status, 0) << converted.err;
        ASSERT_EQ(VersionOf(path), 9046);
    }

    static constexpr const char* kUtf8Locale = "C.UTF-8";
    test::TempDir tmp;
    const std::string book = tmp.file("u.lfb");
};

TEST_F(LfbUnicodeNotebook, EveryStringGoesInAndComesOutAsGivenUnderAUtf8Locale) {
    for (const test::TextSample& sample : test::kTextSamples) {
        SCOPED_TRACE(sample.label);
        fs::remove(book);
        MakeUnicodeNotebook(book);
        const std::string name = sample.utf8;
        const Result added = utf8({"add", book, name}, "line: " + name + "\n");
        ASSERT_EQ(added.status, 0) << added.err;
        EXPECT_EQ(VersionOf(book), 9046);
        // The notebook holds the UTF-8 itself; the terminal sees it unchanged.
        const std::string listed = utf8({"list", book}).out;
        EXPECT_THAT(listed, HasSubstr(name + "\n"));
        EXPECT_EQ(utf8({"list", "--raw", book}).out, listed);
        EXPECT_EQ(utf8({"show", book, name}).out, "line: " + name + "\n");
        EXPECT_EQ(utf8({"grep", book, name}).out, name + ":1:line: " + name + "\n");
        // Under the C locale the bytes are the same UTF-8.
        EXPECT_EQ(run("C", {"show", book, name}).out, "line: " + name + "\n");
    }
    // Bytes that are not UTF-8 are no name in a UTF-8 notebook.
    const Result refused = utf8({"show", book, "Caf\xE9"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("is not UTF-8"));
    // A message carries every character of the name.
    const Result missing = utf8({"show", book, "Łódź 日本?"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("'Łódź 日本?'"));
}

TEST_F(LfbUnicodeNotebook, ConvertingBackIsByteExactAndRefusedByTheFirstTopicThatCannot) {
    // Windows-1252 letters and punctuation only: there and back gives the same file.
    ASSERT_EQ(utf8({"add", book, "Café"}, "€ “quoted” — ÿ\n").status, 0);
    ASSERT_EQ(utf8({"add", book, "Zürich"}, "text\n").status, 0);
    const std::string ansi = Bytes(book);
    ASSERT_EQ(utf8({"convert", book, "--unicode"}).status, 0);
    EXPECT_EQ(VersionOf(book), 9046);
    EXPECT_EQ(utf8({"show", book, "Café"}).out, "€ “quoted” — ÿ\n");
    EXPECT_EQ(utf8({"convert", book, "--ansi"}).status, 0);
    EXPECT_EQ(Bytes(book), ansi);

    // Topics in name order: "Kraków" holds nothing Windows-1252 lacks, "Łódź" and "Tokyo" do.
    ASSERT_EQ(utf8({"convert", book, "--unicode"}).status, 0);
    ASSERT_EQ(utf8({"add", book, "Tokyo"}, "東京\n").status, 0);
    ASSERT_EQ(utf8({"add", book, "Kraków"}, "fine\n").status, 0);
    ASSERT_EQ(utf8({"add", book, "Łódź"}, "ok\n").status, 0);
    const std::string unicode = Bytes(book);
    const Result refused = utf8({"convert", book, "--ansi"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("Topic 'Tokyo' holds the character U+6771"));
    EXPECT_EQ(Bytes(book), unicode);
    EXPECT_EQ(VersionOf(book), 9046);

    const Result already = utf8({"convert", book, "--unicode"});
    EXPECT_EQ(already.status, 0);
    EXPECT_THAT(already.err, HasSubstr("already"));
    EXPECT_EQ(utf8({"convert", book}).status, 2);
    EXPECT_EQ(utf8({"convert", book, "--ansi", "--unicode"}).status, 2);
}

TEST_F(LfbUnicodeNotebook, ImportAndMergeOfAUtf8NotebookAreUtf8) {
    MakeUnicodeNotebook(book);
    ASSERT_EQ(utf8({"add", book, "Łódź"}, "日本 → €\n").status, 0);
    const std::string out = tmp.file("out.txt");
    ASSERT_EQ(utf8({"merge", book, out, "--id", "#Ż"}).status, 0);
    const std::string merged = "#Ż\r\nStart\r\nfirst\r\n#Ż\r\nŁódź\r\n日本 → €\r\n";
    EXPECT_EQ(Bytes(out), merged);
    fs::remove(out);
    ASSERT_EQ(utf8({"merge", book, out, "--id", "#Ż", "--encoding", "utf-8"}).status, 0);
    EXPECT_EQ(Bytes(out), merged);

    // Into another UTF-8 notebook, with and without the option.
    const std::string other = tmp.file("other.lfb");
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "--encoding utf-8" : "default");
        fs::remove(other);
        MakeUnicodeNotebook(other, "Seed");
        std::vector<std::string> args = {"import", other, out, "--id", "#Ż"};
        if (option)
            args.insert(args.end(), {"--encoding", "utf-8"});
        const Result imported = utf8(args);
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(utf8({"list", other}).out, "Seed\nStart\nŁódź\n");
        EXPECT_EQ(utf8({"show", other, "Łódź"}).out, "日本 → €\n");
    }

    // A name line longer than a piece (254 bytes) is cut between characters: 'x' and 127
    // two-byte letters leave the last letter to the text.
    std::string longName = "x";
    for (int i = 0; i < 127; ++i)
        longName += "ł";
    Put(tmp.file("long.txt"), "#T\n" + longName + "\nend\n");
    fs::remove(other);
    MakeUnicodeNotebook(other);
    ASSERT_EQ(utf8({"import", other, "long.txt", "--id", "#T"}).status, 0);
    const std::string cut = longName.substr(0, longName.size() - 2);
    EXPECT_EQ(utf8({"show", other, cut}).out, "ł\nend\n");

    // Told UTF-8, a file that is not is refused by its place.
    Put(tmp.file("bad.txt"), "#T\nName\nCaf\xE9\n");
    const Result refused = utf8({"import", other, "bad.txt", "--id", "#T", "--encoding", "utf-8"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("is not UTF-8: byte 0xE9 at line 3, column 4"));
}

TEST_F(LfbUnicodeNotebook, HelpEscapesEveryCharacterAndReadsBack) {
    MakeUnicodeNotebook(book);
    ASSERT_EQ(utf8({"add", book, "Café"}, "€ 5, see [~JUMP Łódź].\n").status, 0);
    ASSERT_EQ(utf8({"add", book, "Łódź"}, "日本 😀\n").status, 0);
    const Result made = utf8({"help", book, "--title", "Zürich"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string rtf = Bytes(tmp.file("u.RTF"));
    EXPECT_TRUE(std::none_of(rtf.begin(), rtf.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    EXPECT_THAT(rtf, HasSubstr("{\\fs20 $} Caf\\'e9}"));
    EXPECT_THAT(rtf, HasSubstr("\\plain \\fs20 \\'80 5, see {\\uldb \\u321?\\'f3d\\u378?}"));
    EXPECT_THAT(rtf, HasSubstr("\\u26085?\\u26412? \\u-10179?\\u-8704?\r\n\\par"));
    // The project keeps its title in Windows-1252, as the compiler reads it.
    EXPECT_THAT(Bytes(tmp.file("u.HPJ")), HasSubstr("TITLE=Z\xFCrich\r\n"));

    // Compiled by lfbhc and read by the program's help reader: what Windows-1252 has comes
    // back as its bytes.
    const Result compiled =
        test::RunProgram(LFBHC_BINARY, std::vector<std::string>{tmp.file("u.HPJ")});
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    // WinHelp files hold one 8-bit code page: the compiler says where a fallback was used.
    EXPECT_THAT(compiled.out + compiled.err,
                HasSubstr("Warning 4657: Character U+0141 is not in the Windows-1252 code page"));
    help::HelpFile file;
    std::string error;
    ASSERT_TRUE(help::readHelpFile(tmp.file("u.HLP"), file, error)) << error;
    EXPECT_EQ(file.title, "Z\xFCrich");
    std::vector<std::string> titles;
    for (const help::Topic& topic : file.topics)
        titles.push_back(topic.title);
    EXPECT_THAT(titles, ::testing::Contains("Caf\xE9"));
    EXPECT_THAT(titles, ::testing::Contains(HasSubstr("\xF3"
                                                      "d")));

    // Web help carries every character.
    // (whose title is the program's own Windows-1252 text, as the dialog's field)
    EXPECT_EQ(utf8({"help", book, "--title", "Łódź guide", "--format", "html"}).status, 1);
    ASSERT_EQ(utf8({"help", book, "--title", "Zürich guide", "--format", "html"}).status, 0);
    std::string pages;
    for (const auto& entry : fs::directory_iterator(tmp.file("u-help")))
        if (entry.path().extension() == ".html")
            pages += Bytes(entry.path());
    EXPECT_THAT(pages, HasSubstr("Zürich guide"));
    EXPECT_THAT(pages, HasSubstr(">Łódź<"));
    EXPECT_THAT(pages, HasSubstr("日本 😀"));
}

TEST_F(LfbUnicodeNotebook, Merge3OfAWindows1252AndAUtf8SideGivesUtf8) {
    const std::string base = tmp.file("base.lfb"), ours = tmp.file("ours.lfb"),
                      theirs = tmp.file("theirs.lfb");
    ASSERT_EQ(utf8({"add", base, "Café"}, "one\ntwo\n").status, 0);
    fs::copy_file(base, ours);
    fs::copy_file(base, theirs);
    // Ours goes to UTF-8 and gains a topic; theirs stays Windows-1252 and gains another.
    ASSERT_EQ(utf8({"convert", ours, "--unicode"}).status, 0);
    ASSERT_EQ(utf8({"add", ours, "Łódź"}, "ours\n").status, 0);
    ASSERT_EQ(utf8({"add", theirs, "Thé"}, "theirs €\n").status, 0);
    const Result merged = utf8({"merge3", base, ours, theirs});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(VersionOf(ours), 9046);
    EXPECT_EQ(utf8({"list", ours}).out, "Café\nThé\nŁódź\n");
    EXPECT_EQ(utf8({"show", ours, "Thé"}).out, "theirs €\n");
    EXPECT_EQ(utf8({"show", ours, "Café"}).out, "one\ntwo\n");
    const Result diffText = utf8({"textconv", ours});
    EXPECT_THAT(diffText.out, HasSubstr("=== Łódź\n"));

    // Both sides in Windows-1252: so is the result.
    fs::remove(ours);
    fs::copy_file(base, ours);
    ASSERT_EQ(utf8({"merge3", base, ours, theirs}).status, 0);
    EXPECT_EQ(VersionOf(ours), 9045);
    EXPECT_EQ(utf8({"list", ours}).out, "Café\nThé\n");
}

} // namespace
} // namespace lfb
