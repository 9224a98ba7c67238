#include "helpcompiler/ProjectFile.h"

#include "NotebookRtf.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace lfb::hc {
namespace {

using lfb::test::TempDir;

struct Parsed {
    HelpProject project;
    Diagnostics diagnostics;
};

Parsed Parse(const TempDir& dir, const std::string& hpj) {
    Parsed p;
    ReadProjectFile(dir.write("BOOK.HPJ", hpj), p.project, p.diagnostics);
    return p;
}

TEST(ProjectFile, ReadsWhatTheProgramWrites) {
    TempDir dir;
    const auto rtf = dir.write("MYBOOK.RTF", "{\\rtf1}");
    const auto inc = dir.write("MYBOOK.INC", "/* Alpha */\r\n#define MYBOOK0001 0x101\r\n\r\n"
                                             "/* Beta */\r\n#define MYBOOK0002 0x102\r\n\r\n");
    auto p = Parse(dir, test::WriteProject("My Help", "", true, rtf.string(), inc.string()));
    EXPECT_TRUE(p.diagnostics.all().empty());
    EXPECT_EQ(p.project.title, "My Help");
    EXPECT_EQ(p.project.copyright, "");
    EXPECT_TRUE(p.project.compress);
    EXPECT_EQ(p.project.citation, "(Help was generated using LeafBooks 1.0)");
    EXPECT_EQ(p.project.contents, "CONTENTSLFB");
    ASSERT_EQ(p.project.files.size(), 1u);
    EXPECT_EQ(p.project.files[0], rtf);
    EXPECT_EQ(p.project.configMacros, std::vector<std::string>{"BrowseButtons()"});
    ASSERT_EQ(p.project.map.size(), 2u);
    EXPECT_EQ(p.project.map[0].context, "MYBOOK0001");
    EXPECT_EQ(p.project.map[0].number, 0x101);
    EXPECT_EQ(p.project.map[1].number, 0x102);
}

TEST(ProjectFile, OptionsCommentsAndRelativeNames) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "rtf");
    dir.write("rtf/A.RTF", "x");
    dir.write("B.RTF", "x");
    auto p = Parse(dir, "; a comment\n[options]\ntitle = Spaced Title\ncopyright=(c) Me\n"
                        "compress=false\nindex=START\n\n[FILES]\nrtf\\A.RTF ; the first\n"
                        "C:\\ELSEWHERE\\B.RTF\n[MAP]\nSTART 7 ; decimal\nOTHER 0x20\n"
                        "[CONFIG]\nCreateButton(\"b\",\"&B\",\"Back()\");BrowseButtons()\n");
    EXPECT_TRUE(p.diagnostics.all().empty()) << Diagnostics::format(p.diagnostics.all()[0]);
    EXPECT_EQ(p.project.title, "Spaced Title");
    EXPECT_EQ(p.project.copyright, "(c) Me");
    EXPECT_FALSE(p.project.compress);
    EXPECT_EQ(p.project.contents, "START");
    ASSERT_EQ(p.project.files.size(), 2u);
    EXPECT_EQ(p.project.files[0], dir.path() / "rtf/A.RTF");
    EXPECT_EQ(p.project.files[1], dir.path() / "B.RTF");
    ASSERT_EQ(p.project.map.size(), 2u);
    EXPECT_EQ(p.project.map[0].number, 7);
    EXPECT_EQ(p.project.map[1].number, 0x20);
    EXPECT_EQ(p.project.configMacros[0], "CreateButton(\"b\",\"&B\",\"Back()\");BrowseButtons()");
}

TEST(ProjectFile, CompressValues) {
    TempDir dir;
    dir.write("A.RTF", "x");
    for (const char* v : {"1", "TRUE", "yes", "HIGH", "medium"})
        EXPECT_TRUE(Parse(dir, std::string("[OPTIONS]\nCOMPRESS=") + v + "\n[FILES]\nA.RTF\n")
                        .project.compress)
            << v;
    for (const char* v : {"0", "FALSE", "no", "off"})
        EXPECT_FALSE(Parse(dir, std::string("[OPTIONS]\nCOMPRESS=") + v + "\n[FILES]\nA.RTF\n")
                         .project.compress)
            << v;
}

struct DiagnosticCase {
    const char* name;
    std::string hpj;
    int number;
    bool error;
};

class ProjectDiagnostics : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(ProjectDiagnostics, Reported) {
    TempDir dir;
    dir.write("A.RTF", "x");
    dir.write("SELF.H", "#include <SELF.H>\n");
    auto p = Parse(dir, GetParam().hpj);
    ASSERT_TRUE(p.diagnostics.has(GetParam().number));
    for (const Diagnostic& d : p.diagnostics.all()) {
        if (d.number == GetParam().number) {
            EXPECT_EQ(d.severity == Severity::Error, GetParam().error);
        }
    }
    EXPECT_EQ(p.diagnostics.hasErrors(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectDiagnostics,
    ::testing::Values(
        DiagnosticCase{"MissingFile", "[FILES]\nA.RTF\nNOPE.RTF\n", diag::FileNotFound, true},
        DiagnosticCase{"NoFiles", "[OPTIONS]\nTITLE=x\n[FILES]\n", diag::NoValidFiles, true},
        DiagnosticCase{"NoFilesSection", "[OPTIONS]\nTITLE=x\n", diag::NoValidFiles, true},
        DiagnosticCase{"MissingMapInclude", "[FILES]\nA.RTF\n[MAP]\n#include <NONE.H>\n",
                       diag::FileNotFound, true},
        DiagnosticCase{"IncludeLoop", "[FILES]\nA.RTF\n[MAP]\n#include <SELF.H>\n",
                       diag::IncludeTooDeep, true},
        DiagnosticCase{"UnclosedComment", "[FILES]\nA.RTF\n/* open\n", diag::CommentUnclosed, true},
        DiagnosticCase{"LongLine",
                       "[OPTIONS]\nTITLE=" + std::string(40000, 'x') + "\n[FILES]\nA.RTF\n",
                       diag::ProjectLineTooLong, true},
        DiagnosticCase{"NoHeading", "TITLE=x\n[FILES]\nA.RTF\n", diag::SectionHeadingMissing,
                       false},
        DiagnosticCase{"NoBracket", "[OPTIONS\n[FILES]\nA.RTF\n", diag::BracketMissing, false},
        DiagnosticCase{"UnknownSection", "[STUFF]\n[FILES]\nA.RTF\n", diag::UnknownSection, false},
        DiagnosticCase{"NoEquals", "[OPTIONS]\nTITLE\n[FILES]\nA.RTF\n", diag::BadOptionSyntax,
                       false},
        DiagnosticCase{"MapWithoutNumber", "[FILES]\nA.RTF\n[MAP]\nCTX\nCTX2 zz\n",
                       diag::IncompleteLine, false},
        DiagnosticCase{"BadInclude", "[FILES]\nA.RTF\n[MAP]\n#include NONE.H\n",
                       diag::BadIncludeSyntax, false}),
    [](const auto& info) { return info.param.name; });

TEST(ProjectFile, HelpFileNameAndRefusedExtension) {
    EXPECT_EQ(HelpFilePathFor("/n/MYBOOK.HPJ"), std::filesystem::path("/n/MYBOOK.HLP"));
    EXPECT_EQ(HelpFilePathFor("/n/book.hpj"), std::filesystem::path("/n/book.HLP"));
    TempDir dir;
    HelpProject project;
    Diagnostics d;
    EXPECT_FALSE(ReadProjectFile(dir.write("X.hlp", "[FILES]\n"), project, d));
    EXPECT_TRUE(d.has(diag::ProjectIsHelpFile));
}

} // namespace
} // namespace lfb::hc
