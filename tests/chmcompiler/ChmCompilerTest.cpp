#include "chmcompiler/ChmCompiler.h"
#include "chmcompiler/ItsfWriter.h"

#include "CaseName.h"
#include "ChmReaders.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace lfb::chm {
namespace {
namespace fs = std::filesystem;
using test::FindOnPath;
using test::TempDir;

std::string SitemapEntry(const std::string& title, const std::string& page) {
    return "<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"" + title +
           "\">\n<param name=\"Local\" value=\"" + page + "\">\n</OBJECT>\n";
}

std::string Sitemap(const std::vector<std::string>& pages) {
    std::string out = "<HTML><BODY>\n<OBJECT type=\"text/site properties\"></OBJECT>\n<UL>\n";
    for (const std::string& p : pages)
        out += SitemapEntry(p, p);
    return out + "</UL>\n</BODY></HTML>\n";
}

// A project of `pages` (name -> content) with contents and index listing every page.
struct Project {
    std::map<std::string, std::string> pages;
    std::string contents; // empty: a sitemap of every page
    std::string extraFiles;

    fs::path write(const TempDir& dir) const {
        std::vector<std::string> names;
        std::string list;
        for (const auto& [name, content] : pages) {
            fs::create_directories(fs::path(dir.file(name)).parent_path());
            dir.write(name, content);
            names.push_back(name);
            list += name + "\n";
        }
        dir.write("T.HHC", contents.empty() ? Sitemap(names) : contents);
        dir.write("T.HHK", Sitemap(names));
        return dir.write("T.HHP", "[OPTIONS]\nCompiled file=T.CHM\nContents file=T.HHC\n"
                                  "Index file=T.HHK\nDefault topic=index.html\n"
                                  "Language=0x409 English (United States)\nTitle=Test Help\n\n"
                                  "[FILES]\n" + list + extraFiles);
    }
};

std::string PageText(int i, std::size_t size) {
    std::string s = "<html><body><p>Page " + std::to_string(i) + "</p>";
    for (std::size_t k = 0; s.size() < size; ++k)
        s += static_cast<char>(k * 7919 % 251); // every byte value, unlikely to line up with frames
    s.resize(size);
    return s;
}

// Bytes no compressor shrinks (a fixed xorshift sequence).
std::string Noise(std::uint32_t seed, std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// Text like a help page's: words of a small vocabulary in an irregular order, so that matches
// of every length and distance occur, with literals between them.
std::string Prose(std::uint32_t seed, std::size_t size) {
    static const char* const kWords[] = {"the ", "topic ", "notebook ", "<a href=\"page", ".html\">",
                                         "</a> ", "help ", "of ", "jump ", "and ", "\n<p>", "editor ",
                                         "caf\xC3\xA9 ", "to ", "reference ", "window "};
    const std::string noise = Noise(seed, size);
    std::string s;
    for (std::size_t i = 0; s.size() < size; ++i) {
        const auto r = static_cast<unsigned char>(noise[i % noise.size()]);
        s += kWords[r % 16];
        if (r > 250)
            s += std::to_string(r * i);
    }
    s.resize(size);
    return s;
}

std::map<std::string, std::string> Expected(const Project& p, const TempDir& dir) {
    std::map<std::string, std::string> files = p.pages;
    for (const char* f : {"T.HHC", "T.HHK"}) {
        const std::vector<std::uint8_t> b = dir.read(f);
        files[f] = std::string(b.begin(), b.end());
    }
    return files;
}

// Every page, the contents and the index as chmlib and 7-Zip read them back.
void ExpectReadersSee(const fs::path& chm, const std::map<std::string, std::string>& files,
                      const TempDir& dir) {
    std::set<std::string> expected;
    for (const auto& [name, content] : files)
        expected.insert(name);
    expected.insert("#SYSTEM");
    bool any = false;
    if (const auto tool = FindOnPath("enum_chmLib")) {
        any = true;
        const auto names = test::ChmlibNames(*tool, chm);
        ASSERT_TRUE(names.has_value());
        std::set<std::string> listed;
        for (const std::string& n : *names)
            if (n.rfind("/", 0) == 0)
                listed.insert(n.substr(1));
        EXPECT_EQ(listed, expected);
    }
    if (const auto tool = FindOnPath("extract_chmLib")) {
        any = true;
        const auto extracted = test::ChmlibExtract(*tool, chm, dir.path() / "extracted");
        ASSERT_TRUE(extracted.has_value());
        for (const auto& [name, content] : files) {
            const auto it = extracted->find(name);
            ASSERT_NE(it, extracted->end()) << name;
            EXPECT_TRUE(it->second == content) << name << " differs";
        }
    }
    if (const auto tool = FindOnPath("7z")) {
        any = true;
        const auto names = test::SevenZipNames(*tool, chm);
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(std::set<std::string>(names->begin(), names->end()), expected);
        const auto extracted = test::SevenZipExtract(*tool, chm, dir.path() / "extracted-7z");
        ASSERT_TRUE(extracted.has_value());
        for (const auto& [name, content] : files) {
            const auto it = extracted->find(name);
            ASSERT_NE(it, extracted->end()) << name;
            EXPECT_TRUE(it->second == content) << name << " differs (7z)";
        }
    }
    if (!any)
        GTEST_SKIP() << "none of enum_chmLib, extract_chmLib, 7z is installed (libchm-bin, p7zip-full)";
}

TEST(ChmReaders, ReadEveryPageBackByteIdentical) {
    TempDir dir;
    Project p;
    p.pages["index.html"] = PageText(0, 300);
    p.pages["help.css"] = "body { color: black }\n";
    p.pages["empty.html"] = "";
    p.pages["big.html"] = PageText(1, 1 << 20); // many frames, the last one partly filled
    p.pages["img/sub/deep.html"] = PageText(2, 0x8000);
    p.pages["my page.html"] = PageText(3, 77);
    p.pages["caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.html"] = PageText(4, 1001);
    // Stored frames and compressed ones in one reset interval, each after the other; a run
    // of one byte (the longest matches, across a frame's end); text with every kind of match.
    p.pages["n1.bin"] = Noise(1, 40000);
    p.pages["n2.html"] = Prose(2, 70000);
    p.pages["n3.bin"] = Noise(3, 100000);
    p.pages["n4.html"] = std::string(200000, 'z');
    p.pages["n5.html"] = Prose(5, 300000);
    const ChmResult r = CompileChmProject(p.write(dir));
    ASSERT_TRUE(r.ok) << (r.diagnostics.all().empty() ? "" : r.diagnostics.all()[0].text);
    EXPECT_TRUE(r.diagnostics.has(diag::UnportableName));
    EXPECT_EQ(r.fileBytes, fs::file_size(dir.file("T.CHM")));
    ExpectReadersSee(dir.file("T.CHM"), Expected(p, dir), dir);
}

// Enough files for several listing chunks and an index chunk over them; chmlib looks each
// name up through the index (in any ASCII case).
TEST(ChmReaders, ManyFilesFoundThroughTheIndex) {
    TempDir dir;
    Project p;
    p.pages["index.html"] = PageText(0, 100);
    for (int i = 0; i < 3000; ++i)
        p.pages["topic_" + std::to_string(i) + "_with_a_longer_name.html"] = PageText(i, 50 + i % 300);
    const ChmResult r = CompileChmProject(p.write(dir));
    ASSERT_TRUE(r.ok);
    ExpectReadersSee(dir.file("T.CHM"), Expected(p, dir), dir);
    const auto lookup = FindOnPath("test_chmLib");
    if (!lookup)
        GTEST_SKIP() << "test_chmLib (libchm-bin) is not installed";
    for (const std::string name : {"index.html", "topic_0_with_a_longer_name.html",
                                   "TOPIC_1234_WITH_A_LONGER_NAME.HTML", "topic_2999_with_a_longer_name.html",
                                   "T.HHK"}) {
        const std::string out = dir.file("lookup.out");
        const test::ProgramResult run = test::RunProgram(*lookup, {dir.file("T.CHM"), "/" + name, out});
        ASSERT_EQ(run.status, 0) << name << run.out << run.err;
        std::string key = name;
        for (const auto& [n, content] : p.pages)
            if (SameName(n, name))
                key = n;
        const std::vector<std::uint8_t> got = dir.read("lookup.out");
        const std::string expected = key == "T.HHK" ? Expected(p, dir)["T.HHK"] : p.pages[key];
        EXPECT_TRUE(std::string(got.begin(), got.end()) == expected) << name;
    }
}

// FNV-1a over a file's bytes: a digest to compare whole compiled files by.
std::uint64_t Digest(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037u;
    for (const std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211u;
    return h;
}

// Pages are compressed as they are read, a batch of reset intervals at a time: a project
// several batches long, its pages crossing frames, intervals and batches, still gives the
// very bytes the compiler gave when it held the whole project in memory.
TEST(ChmCompiler, ALargeProjectGivesTheSameFileAsWhenHeldWhole) {
    TempDir dir;
    Project p;
    p.pages["index.html"] = PageText(0, 300);
    p.pages["empty.html"] = "";
    for (int i = 1; i <= 120; ++i)
        p.pages["page" + std::to_string(i) + ".html"] =
            i % 17 == 0 ? Noise(static_cast<std::uint32_t>(i), 70001)
                        : Prose(static_cast<std::uint32_t>(i), 30011 + 1977 * static_cast<std::size_t>(i % 50));
    const ChmResult r = CompileChmProject(p.write(dir));
    ASSERT_TRUE(r.ok);
    ASSERT_GT(r.pageBytes, std::uint64_t{8} << 20); // two batches and some
    const std::vector<std::uint8_t> chm = dir.read("T.CHM");
    EXPECT_EQ(chm.size(), 2072528u);
    EXPECT_EQ(Digest(chm), 10097457395064623751u);
    ExpectReadersSee(dir.file("T.CHM"), Expected(p, dir), dir);
}

// Text shrinks to a fraction; what does not compress is stored and costs little more than
// itself: a few bytes a 32 KB frame, plus the directory.
TEST(ChmCompiler, CompressesTextAndStoresWhatDoesNotShrink) {
    const struct {
        std::string page;
        double most; // of the page's size
    } cases[] = {{Prose(7, 3 << 20), 0.35}, {Noise(8, 3 << 20), 1.001}};
    for (const auto& c : cases) {
        TempDir dir;
        Project p;
        p.pages["index.html"] = c.page;
        const ChmResult r = CompileChmProject(p.write(dir));
        ASSERT_TRUE(r.ok);
        EXPECT_LT(static_cast<double>(r.fileBytes),
                  c.most * static_cast<double>(r.pageBytes) + 0x4000);
    }
}

struct BadCase {
    const char* name;
    std::map<std::string, std::string> pages;
    std::string contents;
    std::string extraFiles;
    int number;
    bool compiles;
};

class ChmBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(ChmBadInput, ReportsAndKeepsTheEarlierFile) {
    const BadCase& c = GetParam();
    TempDir dir;
    Project p{c.pages, c.contents, c.extraFiles};
    const fs::path project = p.write(dir);
    dir.write("T.CHM", "earlier");
    const ChmResult r = CompileChmProject(project);
    EXPECT_TRUE(r.diagnostics.has(c.number));
    EXPECT_EQ(r.ok, c.compiles);
    EXPECT_EQ(r.ok, !r.diagnostics.hasErrors());
    const std::vector<std::uint8_t> now = dir.read("T.CHM");
    EXPECT_EQ(std::string(now.begin(), now.end()) == "earlier", !c.compiles);
    // lfbchm says the same in the help compiler's form and exits 1 when it wrote nothing.
    const test::ProgramResult run = test::RunProgram(LFBCHM_PATH, {project.string()});
    EXPECT_EQ(run.status, c.compiles ? 0 : 1) << run.out;
    EXPECT_NE(run.out.find((c.compiles ? "Warning " : "Error ") + std::to_string(c.number) + ": "),
              std::string::npos)
        << run.out;
}

const std::map<std::string, std::string> kIndex = {{"index.html", "<p>x</p>"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ChmBadInput,
    ::testing::Values(
        BadCase{"MissingPage", kIndex, "", "gone.html\n", hc::diag::FileNotFound, false},
        BadCase{"UnclosedContents", kIndex, "<UL>\n" + SitemapEntry("a", "index.html") + "<UL>\n</UL>",
                "", diag::ListUnclosed, false},
        BadCase{"UnopenedContents", kIndex, "<UL></UL></UL>", "", diag::ListUnopened, false},
        BadCase{"DuplicateNames", kIndex, "", "INDEX.HTML\n", diag::DuplicateFile, false},
        BadCase{"DuplicateSpelledOtherwise", kIndex, "", "./index.html\n", diag::DuplicateFile, false},
        BadCase{"LeavesTheFolder", kIndex, "", "../outside.html\n", diag::BadFileName, false},
        BadCase{"AbsoluteName", kIndex, "", "/etc/passwd\n", diag::BadFileName, false},
        BadCase{"NotUtf8", kIndex, "", "caf\xE9.html\n", diag::BadFileName, false},
        BadCase{"SpacesAndNonAscii", {{"index.html", "x"}, {"a b \xC3\xBC.html", "y"}}, "", "",
                diag::UnportableName, true},
        BadCase{"ContentsNameUnknownPage", kIndex, "<UL>" + SitemapEntry("x", "nowhere.html") + "</UL>",
                "", diag::UnknownLocal, true}),
    test::NamedBy(&BadCase::name));

TEST(ChmCompiler, NoFilesIsAnError) {
    TempDir dir;
    const ChmResult r = CompileChmProject(dir.write("E.HHP", "[OPTIONS]\nTitle=x\n"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.diagnostics.has(hc::diag::NoValidFiles));
    EXPECT_FALSE(dir.exists("E.CHM"));
}

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out; // a piece of standard output
};

class LfbchmCommandLine : public ::testing::TestWithParam<CliCase> {};

TEST_P(LfbchmCommandLine, ExitsAsDocumented) {
    const CliCase& c = GetParam();
    TempDir dir;
    Project p;
    p.pages["index.html"] = "x";
    p.write(dir);
    const test::ProgramResult r = test::RunProgram(LFBCHM_PATH, c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LfbchmCommandLine,
    ::testing::Values(CliCase{"Help", {"--help"}, 0, "Usage: lfbchm PROJECT.HHP"},
                      CliCase{"Version", {"--version"}, 0, "lfbchm (LeafBooks)"},
                      CliCase{"Compiles", {"T.HHP"}, 0, "T.CHM: "},
                      CliCase{"MissingProject", {"none.hhp"}, 1, "Error 1230: File 'none.hhp' not found."},
                      CliCase{"NoProject", {}, 2, ""},
                      CliCase{"UnknownOption", {"-x"}, 2, ""},
                      CliCase{"TwoProjects", {"a.hhp", "b.hhp"}, 2, ""}),
    test::NamedBy(&CliCase::name));

} // namespace
} // namespace lfb::chm
