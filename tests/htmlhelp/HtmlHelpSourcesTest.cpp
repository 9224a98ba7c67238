// The HTML Help project of a notebook: the project, contents and index files as written, the
// pages beside them, and the whole compiled by lfbchm and read back by chmlib.
#include "htmlhelp/HtmlHelpSources.h"
#include "htmlhelp/CharacterReferences.h"

#include "ChmReaders.h"
#include "RunProgram.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "helpgen/HelpFixture.h"
#include "store/NotebookBytes.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"
#include "webhelp/WebHelpWriter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class HtmlHelpSources : public ::testing::Test {
protected:
    ScriptedUi ui;
    lfb::test::HelpBook book;
    HelpSettings settings;

    void SetUp() override {
        settings.title = "My Help";
        book.Add("Alpha", "See [~JUMP Beta & <Co>] now.\n");
        book.Add("Beta & <Co>", "Back to [~REF Alpha].\n");
    }
    bool Write(const HelpPaths& paths) {
        SilentHelpProgress progress;
        return htmlhelp::WriteHtmlHelpSources(book.topics, paths, settings, progress);
    }
};

std::string Entry(const std::string& indent, const std::string& name, const std::string& page) {
    return indent + "<LI> <OBJECT type=\"text/sitemap\">\n" + indent +
           "\t<param name=\"Name\" value=\"" + name + "\">\n" + indent +
           "\t<param name=\"Local\" value=\"" + page + "\">\n" + indent + "\t</OBJECT>\n";
}

TEST_F(HtmlHelpSources, NameTheContentsTheIndexAndEveryPage) {
    const HelpPaths paths = DeriveHelpPaths(book.Notebook("MYBOOK.LFB"));
    ASSERT_TRUE(Write(paths));
    EXPECT_THAT(ui.boxes, IsEmpty());
    EXPECT_EQ(ReadFileBytes(paths.htmlProject),
              Dos("[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=MYBOOK.CHM\n"
                  "Contents file=MYBOOK.HHC\nDefault topic=MYBOOK-chm/index.html\n"
                  "Display compile progress=No\nIndex file=MYBOOK.HHK\n"
                  "Language=0x409 English (United States)\nTitle=My Help\n\n[FILES]\n"
                  "MYBOOK-chm/index.html\nMYBOOK-chm/MYBOOK0001.html\n"
                  "MYBOOK-chm/MYBOOK0002.html\nMYBOOK-chm/keywords.html\n"
                  "MYBOOK-chm/about.html\nMYBOOK-chm/help.css\nMYBOOK-chm/help.js\n"));
    // Every topic in browse order.
    EXPECT_THAT(ReadFileBytes(paths.htmlContents),
                HasSubstr(Dos("<BODY>\n<UL>\n" + Entry("\t", "Contents", "MYBOOK-chm/index.html") +
                              Entry("\t", "Alpha", "MYBOOK-chm/MYBOOK0001.html") +
                              Entry("\t", "Beta &amp; &lt;Co&gt;", "MYBOOK-chm/MYBOOK0002.html") +
                              "</UL>\n</BODY>\n</HTML>\n")));
    EXPECT_THAT(ReadFileBytes(paths.htmlIndex),
                HasSubstr(Dos("<UL>\n" + Entry("\t", "Alpha", "MYBOOK-chm/MYBOOK0001.html") +
                              Entry("\t", "Beta &amp; &lt;Co&gt;", "MYBOOK-chm/MYBOOK0002.html") +
                              Entry("\t", "Contents", "MYBOOK-chm/index.html") + "</UL>\n")));
    EXPECT_THAT(ReadFileBytes(paths.htmlPages + "/MYBOOK0001.html"),
                HasSubstr("<a class=\"jump\" href=\"MYBOOK0002.html\">"));
}

TEST_F(HtmlHelpSources, AFailedNotebookWritesNoProject) {
    book.Add("Broken", "[~REF Nowhere]\n");
    const HelpPaths paths = DeriveHelpPaths(book.Notebook("MYBOOK.LFB"));
    EXPECT_FALSE(Write(paths));
    EXPECT_THAT(ui.texts(), ElementsAre(HasSubstr("Invalid LeafCommand found in topic 'Broken'")));
    EXPECT_FALSE(fs::exists(paths.htmlProject));
    EXPECT_FALSE(fs::exists(paths.htmlPages));
}

TEST(CharacterReferences, GiveEachReaderBytesItTakes) {
    const struct {
        const char* utf8;
        const char* ascii;
        const char* windows1252;
        const char* text;
    } cases[] = {
        {"plain <b>", "plain <b>", "plain <b>", "plain <b>"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf&#233; &#8364;", "caf\xE9 \x80", "caf\xE9 \x80"},
        {"\xE6\x97\xA5 \xF0\x9F\x98\x80", "&#26085; &#128512;", "&#26085; &#128512;", "? ?"},
        {"bad \xC3 end\xE2\x82", "bad &#65533; end&#65533;&#65533;", "bad &#65533; end&#65533;&#65533;",
         "bad ? end??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(htmlhelp::AsciiWithReferences(c.utf8), c.ascii) << c.utf8;
        EXPECT_EQ(htmlhelp::Windows1252WithReferences(c.utf8), c.windows1252) << c.utf8;
        EXPECT_EQ(htmlhelp::Windows1252Text(c.utf8), c.text) << c.utf8;
    }
}

// A notebook whose name and topics have blanks and letters beyond ASCII: our compiler takes
// its project without a word, and chmlib reads every file back as written.
TEST_F(HtmlHelpSources, CompileWithoutADiagnosticAndReadBackAsWritten) {
    book.Add("Caf\xE9 cr\xE8me", "Unicode: caf\xE9 \x80.\n");
    settings.title = "Caf\xE9 help";
    const HelpPaths paths = DeriveHelpPaths(book.Notebook("my caf\xC3\xA9 book.LFB"));
    ASSERT_TRUE(Write(paths));
    // Viewers read sitemaps and the title in the language's code page, and pages in theirs.
    EXPECT_THAT(ReadFileBytes(paths.htmlContents), HasSubstr("value=\"Caf\xE9 cr\xE8me\""));
    EXPECT_THAT(ReadFileBytes(paths.htmlProject), HasSubstr("Title=Caf\xE9 help\r\n"));
    EXPECT_THAT(ReadFileBytes(paths.htmlPages + "/mycafboo0003.html"),
                HasSubstr("Unicode: caf&#233; &#8364;."));
    const ProgramResult run = RunProgram(LFBCHM_PATH, {paths.htmlProject});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Warning"), std::string::npos) << run.out;
    EXPECT_THAT(run.out, HasSubstr(paths.compiledHtml + ": "));

    const std::optional<std::string> extract = FindOnPath("extract_chmLib");
    if (!extract)
        GTEST_SKIP() << "extract_chmLib (Debian libchm-bin) is not installed";
    const fs::path folder = fs::path(paths.htmlProject).parent_path();
    const std::optional<std::map<std::string, std::string>> files =
        ChmlibExtract(*extract, paths.compiledHtml, book.dir.file("out"));
    ASSERT_TRUE(files);
    std::set<std::string> expected{"#SYSTEM"};
    for (const std::string& sitemap : {paths.htmlContents, paths.htmlIndex})
        expected.insert(fs::path(sitemap).filename().string());
    for (const auto& page : fs::directory_iterator(paths.htmlPages))
        expected.insert(fs::relative(page.path(), folder).string());
    std::set<std::string> seen;
    for (const auto& [name, content] : *files) {
        seen.insert(name);
        if (name != "#SYSTEM") {
            EXPECT_EQ(content, ReadFileBytes((folder / name).string())) << name;
        }
    }
    EXPECT_EQ(seen, expected);
}

// FNV-1a over the files of `folder` (and below) but notebooks, in name order: each one's path
// from `folder`, a zero byte, its bytes.
std::uint64_t TreeDigest(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".LFB")
            names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    std::uint64_t h = 14695981039346656037u;
    const auto add = [&h](std::string_view bytes) {
        for (const char c : bytes)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    };
    for (const std::string& name : names) {
        add(name);
        add(std::string_view("\0", 1));
        add(ReadFileBytes((folder / name).string()));
    }
    return h;
}

// The pages are made a topic at a time, several at once; web help and the HTML Help project
// of a notebook with every kind of text and link are still, byte for byte, what they were
// when the whole book was read into memory first.
TEST(HelpOutputs, AreTheBytesTheWholeBookInMemoryGave) {
    ScriptedUi ui;
    TempDir tmp;
    const std::string notebook = tmp.file("MYBOOK.LFB");
    WriteFileBytes(notebook,
                   NotebookBytes(kNotebookVersionUtf8)
                       .topic("Alpha", 0, 1,
                              "See [~JUMP Beta] and [~REF Gamma].\r\nCaf\xC3\xA9 \xE2\x80\x94 "
                              "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 <b>&amp;</b> \"q\" 'a'\x01\n")
                       .topic("Beta", 0, 1, "Back to [~REF Alpha], [~REF Gamma], [~REF Alpha].\n")
                       .topic("Gamma", 1, 0, "x\ty\n[~JUMP \xC5\x81\xC3\xB3" "d\xC5\xBA]")
                       .topic("\xC5\x81\xC3\xB3" "d\xC5\xBA", 0, 1, "[~REF Beta]\n\n")
                       .str());
    Notebook book;
    book.workDir = *MakeWorkDir();
    ASSERT_TRUE(LoadNotebook(book, notebook));
    const HelpPaths paths = DeriveHelpPaths(notebook);
    HelpSettings settings;
    settings.title = "T\xEFtle & <x>";
    settings.copyright = "(c) me";
    SilentHelpProgress progress;
    ASSERT_TRUE(webhelp::WriteWebHelp(book.topics, paths, settings, progress, book.encoding));
    EXPECT_EQ(TreeDigest(paths.web), 18120301809732928689u);
    fs::remove_all(paths.web);
    ASSERT_TRUE(
        htmlhelp::WriteHtmlHelpSources(book.topics, paths, settings, progress, book.encoding));
    EXPECT_EQ(TreeDigest(tmp.path()), 18361919571469940083u);
    EXPECT_THAT(ui.boxes, IsEmpty());
    RemoveWorkArea(book);
}

} // namespace
} // namespace lfb::test
