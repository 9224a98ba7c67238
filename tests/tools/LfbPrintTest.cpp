// lfb print run as the real program: the PDF it writes (read back with pdftotext), and its
// exit status when the notebook or the output cannot be used.
#include "RunProgram.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of a PDF, as pdftotext lays it out.
std::string PdfText(const std::string& path) {
    const std::string command = "pdftotext -layout '" + path + "' - 2>/dev/null";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"),
                                                               &::pclose);
    std::string text;
    char buf[4096];
    for (std::size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;)
        text.append(buf, n);
    return text;
}

// The words of a PDF's last page with their boxes, as pdftotext -bbox finds them.
struct PdfWord {
    double xMin, yMin, xMax;
    std::string text;
};
std::vector<PdfWord> LastPageWords(const std::string& path) {
    const std::string command = "pdftotext -bbox '" + path + "' - 2>/dev/null";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"),
                                                               &::pclose);
    std::string xml;
    char buf[4096];
    for (std::size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;)
        xml.append(buf, n);
    std::vector<PdfWord> words;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    const std::size_t lastPage = xml.rfind("<page ");
    if (lastPage == std::string::npos)
        return words;
    const std::string page = xml.substr(lastPage);
    for (std::sregex_iterator it(page.begin(), page.end(), word), end; it != end; ++it)
        words.push_back(
            {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4].str()});
    return words;
}

using Outcome = test::ProgramResult;

class LfbPrint : public ::testing::Test {
protected:
    // Runs lfb with `args` in the test's folder, as from a terminal without a display and
    // without a Qt platform chosen.
    Outcome lfb(const std::vector<std::string>& args) {
        return test::RunProgram(LFB_BINARY,
                                {.args = args,
                                 .unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"},
                                 .folder = tmp.path()});
    }

    // The same in a UTF-8 locale, with `input` on its standard input.
    Outcome utf8(std::vector<std::string> args, const std::string& input = {}) {
        return test::RunProgram(LFB_BINARY,
                                {.args = std::move(args),
                                 .env = {{"LC_ALL", "C.UTF-8"}},
                                 .unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"},
                                 .input = input,
                                 .folder = tmp.path()});
    }

    // A notebook of three topics, made by lfb import.
    std::string notebook() {
        std::ofstream("in.txt", std::ios::binary)
            << "#T\r\nZeta\r\nlast line\r\n#T\r\nalpha\r\nfirst line\r\n#T\r\nMid\r\nmiddle\r\n";
        EXPECT_EQ(lfb({"import", "Book.LFB", "in.txt", "--id", "#T"}).status, 0);
        return "Book.LFB";
    }

    test::TempDir tmp;
};

TEST_F(LfbPrint, WritesEveryTopicAndTheContentsIntoAPdf) {
    const std::string book = notebook();
    const Outcome r = lfb({"print", book, "--pdf", "out.pdf", "--title", "Field Notes  "});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists("out.pdf"));
    EXPECT_TRUE(Bytes("out.pdf").starts_with("%PDF"));

    const std::string text = PdfText(tmp.file("out.pdf"));
    // Topics in notebook order under the title, then the table of contents.
    const std::size_t alpha = text.find("first line"), mid = text.find("middle"),
                      zeta = text.find("last line"), contents = text.find("alpha.....");
    ASSERT_NE(contents, std::string::npos) << text;
    EXPECT_LT(alpha, mid);
    EXPECT_LT(mid, zeta);
    EXPECT_LT(zeta, contents);
    EXPECT_THAT(text, HasSubstr("Field Notes\n"));
    EXPECT_THAT(text, HasSubstr("Page 1"));
    EXPECT_THAT(text.substr(contents), HasSubstr("Zeta....."));
}

TEST_F(LfbPrint, AUtf8NotebookPrintsEveryCharacterOfItsTextsAndTitle) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale on this system";
    std::setlocale(LC_CTYPE, "C");
    ASSERT_EQ(utf8({"add", "u.lfb", "Start"}, "first\n").status, 0);
    ASSERT_EQ(utf8({"convert", "u.lfb", "--unicode"}).status, 0);
    ASSERT_EQ(utf8({"add", "u.lfb", "Łódź"}, "Αθήνα → Łódź\nZürich €\n").status, 0);
    const Outcome r = utf8({"print", "u.lfb", "--pdf", "out.pdf", "--title", "Übersicht Łódź"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText(tmp.file("out.pdf"));
    EXPECT_THAT(text, HasSubstr("Übersicht Łódź\n"));
    EXPECT_THAT(text, HasSubstr("Αθήνα → Łódź\nZürich €\n"));
    EXPECT_THAT(text, HasSubstr("Łódź....."));
}

// The printer's font (Courier New) has accented letters but no combining marks: a text in
// decomposed form is drawn composed, so each mark sits on its letter. Text without blanks is
// cut between characters at the line's end instead of running off the paper.
TEST_F(LfbPrint, MarksSitOnTheirLettersAndTextWithoutBlanksStaysOnThePage) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale on this system";
    std::setlocale(LC_CTYPE, "C");
    const auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string ideographs = repeat("日本語", 40); // about three lines
    const std::string decomposedWord = repeat("e\xCC\x81", 100);
    ASSERT_EQ(utf8({"add", "u.lfb", "Start"}, "first\n").status, 0);
    ASSERT_EQ(utf8({"convert", "u.lfb", "--unicode"}).status, 0);
    ASSERT_EQ(utf8({"add", "u.lfb", "Texts"},
                   "Cafe\xCC\x81 cre\xCC\x80me\n" + ideographs + "\n" + decomposedWord + "\n")
                  .status,
              0);
    const Outcome r = utf8({"print", "u.lfb", "--pdf", "out.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText(tmp.file("out.pdf"));
    EXPECT_THAT(text, HasSubstr("Café crème\n"));
    std::string joined = text;
    std::erase(joined, '\n');
    // pdftotext leaves out what lies beyond the page's edge.
    EXPECT_THAT(joined, HasSubstr(ideographs));
    EXPECT_THAT(joined, HasSubstr(repeat("é", 100)));
    EXPECT_EQ(text.find("\xCC"), std::string::npos) << "a mark apart from its letter";
}

// Every contents line ends in its page number, in one column, whatever script the name is
// in: the dots fill what the name leaves (a mark takes no room, an ideograph about two dots),
// and a name written right to left keeps its dots and number after it.
TEST_F(LfbPrint, ContentsNumbersStandInOneColumnWhateverTheNamesScript) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale on this system";
    std::setlocale(LC_CTYPE, "C");
    ASSERT_EQ(utf8({"add", "u.lfb", "apple"}, "a\n").status, 0);
    ASSERT_EQ(utf8({"convert", "u.lfb", "--unicode"}).status, 0);
    const std::vector<std::string> names = {"Ärger", "Cafe\xCC\x81 NFD", "北京東京", "שלום עולם",
                                            "مرحبا", "Zürich 1234"};
    for (const std::string& name : names)
        ASSERT_EQ(utf8({"add", "u.lfb", name}, "a\n").status, 0) << name;
    ASSERT_EQ(utf8({"print", "u.lfb", "--pdf", "out.pdf"}).status, 0);

    const std::vector<PdfWord> words = LastPageWords(tmp.file("out.pdf"));
    // Each line's rightmost word; the lines of the entries are the ones it is a number on.
    std::vector<const PdfWord*> lineEnds;
    for (const PdfWord& w : words) {
        auto same = std::find_if(lineEnds.begin(), lineEnds.end(), [&](const PdfWord* e) {
            return std::abs(e->yMin - w.yMin) < 3;
        });
        if (same == lineEnds.end())
            lineEnds.push_back(&w);
        else if (w.xMax > (*same)->xMax)
            *same = &w;
    }
    std::vector<double> numberEnds;
    for (const PdfWord* e : lineEnds)
        if (e->text.find_first_not_of("0123456789") == std::string::npos && e->xMax > 300)
            numberEnds.push_back(e->xMax); // (the date line ends in the year, at the left)
    ASSERT_EQ(numberEnds.size(), names.size() + 1) << "a line whose number is not at its end";
    const auto [low, high] = std::minmax_element(numberEnds.begin(), numberEnds.end());
    EXPECT_LT(*high - *low, 6.0) << "page numbers out of their column (points)";
}

TEST_F(LfbPrint, TitleDefaultsToTheNotebookName) {
    const std::string book = notebook();
    ASSERT_EQ(lfb({"print", book, "--pdf", "out.pdf"}).status, 0);
    EXPECT_THAT(PdfText(tmp.file("out.pdf")), HasSubstr("Book.LFB"));
}

TEST_F(LfbPrint, FailsForAMissingNotebookOrAnUnwritableOutput) {
    const Outcome missing = lfb({"print", "Nothing.LFB", "--pdf", "out.pdf"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("Nothing.LFB"));
    EXPECT_FALSE(fs::exists("out.pdf"));

    const std::string book = notebook();
    const Outcome unwritable = lfb({"print", book, "--pdf", "no/such/folder/out.pdf"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.err, HasSubstr("no/such/folder/out.pdf"));

    // Printing onto the notebook itself would destroy it.
    const std::string before = Bytes(book);
    EXPECT_EQ(lfb({"print", book, "--pdf", "./" + book}).status, 2);
    EXPECT_EQ(Bytes(book), before);

    EXPECT_EQ(lfb({"print", book}).status, 2) << "--pdf or --printer is required";
    EXPECT_EQ(lfb({"print", book, "--pdf", "out.pdf", "--title", "  "}).status, 2);
    EXPECT_FALSE(fs::exists("out.pdf"));
}

TEST_F(LfbPrint, AnExistingPdfIsReplacedOnlyAfterAYes) {
    const std::string book = notebook();
    std::ofstream(tmp.file("out.pdf")) << "old";
    const std::string question =
        "Print To PDF: PDF file 'out.pdf' exists !\n\nDo you want to overwrite it ?";
    for (const char* answer : {"", "--no"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> args{"print", book, "--pdf=out.pdf"};
        if (*answer)
            args.push_back(answer);
        const Outcome r = lfb(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr(question));
        EXPECT_EQ(Bytes(tmp.file("out.pdf")), "old");
    }
    const Outcome r = lfb({"print", book, "--pdf=out.pdf", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Bytes(tmp.file("out.pdf")).starts_with("%PDF"));
}

} // namespace
} // namespace lfb
