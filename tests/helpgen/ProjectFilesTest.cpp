// The project, header and batch files, and the paths they are written to.
#include "helpgen/ProjectFiles.h"
#include "HelpFixture.h"
#include "ScriptedUi.h"
#include "helpgen/HelpSettings.h"
#include "helpgen/HelpRtfWriter.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(HelpPaths, DeriveFromTheNotebookPath) {
    const HelpPaths p = DeriveHelpPaths("C:\\NOTES\\MYBOOK.LFB");
    EXPECT_EQ(p.rtf, "C:\\NOTES\\MYBOOK.RTF");
    EXPECT_EQ(p.project, "C:\\NOTES\\MYBOOK.HPJ");
    EXPECT_EQ(p.log, "C:\\NOTES\\MYBOOK.HPO");
    EXPECT_EQ(p.batch, "C:\\NOTES\\MYBOOK.BAT");
    EXPECT_EQ(p.header, "C:\\NOTES\\MYBOOK.INC");
    EXPECT_EQ(p.help, "C:\\NOTES\\MYBOOK.HLP");
    EXPECT_EQ(p.phrase, "C:\\NOTES\\MYBOOK.PH");
    EXPECT_EQ(p.prefix, "MYBOOK");
    EXPECT_EQ(DeriveHelpPaths("/home/u/notes.lfb").rtf, "/home/u/notes.RTF");
    EXPECT_EQ(DeriveHelpPaths("/home/u/Reference Manual.LFB").prefix, "Referenc");
    EXPECT_EQ(DeriveHelpPaths("/home/u.x/book").prefix, "book");
}

TEST(HelpPaths, HtmlHelpNamesTheCompiledFileKeepsPortable) {
    const HelpPaths p = DeriveHelpPaths("/notes/MYBOOK.LFB");
    EXPECT_EQ(p.htmlProject, "/notes/MYBOOK.HHP");
    EXPECT_EQ(p.htmlContents, "/notes/MYBOOK.HHC");
    EXPECT_EQ(p.htmlIndex, "/notes/MYBOOK.HHK");
    EXPECT_EQ(p.htmlPages, "/notes/MYBOOK-chm");
    EXPECT_EQ(p.htmlLog, "/notes/MYBOOK.LOG");
    EXPECT_EQ(p.compiledHtml, "/notes/MYBOOK.CHM");
    // The project, its log and its result keep the notebook's name; what is stored inside
    // the compiled file does not keep blanks or letters beyond ASCII.
    const HelpPaths odd = DeriveHelpPaths("/my notes/Caf\xC3\xA9 list-2.lfb");
    EXPECT_EQ(odd.htmlProject, "/my notes/Caf\xC3\xA9 list-2.HHP");
    EXPECT_EQ(odd.compiledHtml, "/my notes/Caf\xC3\xA9 list-2.CHM");
    EXPECT_EQ(odd.htmlContents, "/my notes/Caf___list-2.HHC");
    EXPECT_EQ(odd.htmlPages, "/my notes/Caf___list-2-chm");
}

TEST(HelpPrefix, HoldsOnlyWhatAContextStringMayHold) {
    const struct {
        const char* notebook;
        const char* prefix;
    } cases[] = {
        // Valid as the name gives it: unchanged.
        {"/n/MYBOOK.LFB", "MYBOOK"},
        {"/n/Reference Manual.LFB", "Referenc"},
        {"/n/v1.2_notes.LFB", "v1.2_not"},
        // Otherwise the valid characters of the whole name, cut to 8.
        {"/n/my-notes.LFB", "mynotes"},
        {"/n/my notes.LFB", "mynotes"},
        {"/n/caf\xC3\xA9.LFB", "caf"},
        {"/n/\xC3\xBC" "ber.LFB", "ber"},
        {"/n/caf\xE9.LFB", "caf"},
        {"/n/a;rm -rf ~.LFB", "armrf"},
        {"/n/long-hyphenated-name.LFB", "longhyph"},
        // Nothing left.
        {"/n/- + -.LFB", kFallbackPrefix},
        {"/n/.LFB", kFallbackPrefix},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPrefix(c.notebook), c.prefix) << c.notebook;
}

TEST(HelpSettings, StartWithProportionalCompressAndDeleteSet) {
    const HelpSettings s;
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.copyright, "");
    EXPECT_EQ(s.proportional, 1);
    EXPECT_EQ(s.fixed, 0);
    EXPECT_EQ(s.compress, 1);
    EXPECT_EQ(s.deleteTemporaryFiles, 1);
    EXPECT_EQ(s.cHeader, 0);
}

TEST(ProjectFile, MatchesTheExampleWithTheHeaderOption) {
    ScriptedUi ui;
    TempDir dir;
    HelpPaths paths = DeriveHelpPaths(dir.file("MYBOOK.LFB"));
    paths.rtf = "C:\\NOTES\\MYBOOK.RTF";
    paths.header = "C:\\NOTES\\MYBOOK.INC";
    HelpSettings s;
    s.title = "My Help";
    s.cHeader = 1;
    ASSERT_TRUE(WriteProjectFile(paths, s));
    EXPECT_EQ(ReadFileBytes(paths.project),
              Dos("[OPTIONS]\n"
                  "TITLE=My Help\n"
                  "COMPRESS=1\n"
                  "OLDKEYPHRASE=NO\n"
                  "CITATION=(Help was generated using LeafBooks 1.0)\n"
                  "CONTENTS=CONTENTSLFB\n"
                  "\n"
                  "[FILES]\n"
                  "C:\\NOTES\\MYBOOK.RTF\n"
                  "\n"
                  "[CONFIG]\n"
                  "BrowseButtons()\n"
                  "\n"
                  "[MAP]\n"
                  "#include <C:\\NOTES\\MYBOOK.INC>\n"
                  "\n"));
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST(ProjectFile, CopyrightLineOnlyWhenGivenAndCompressionCleared) {
    ScriptedUi ui;
    TempDir dir;
    const HelpPaths paths = DeriveHelpPaths(dir.file("B.LFB"));
    HelpSettings s;
    s.title = "T";
    s.copyright = "(c) Me";
    s.compress = 0;
    ASSERT_TRUE(WriteProjectFile(paths, s));
    EXPECT_EQ(ReadFileBytes(paths.project),
              Dos("[OPTIONS]\nTITLE=T\nCOPYRIGHT=(c) Me\nCOMPRESS=0\nOLDKEYPHRASE=NO\n"
                  "CITATION=(Help was generated using LeafBooks 1.0)\nCONTENTS=CONTENTSLFB\n\n"
                  "[FILES]\n" +
                  paths.rtf + "\n\n[CONFIG]\nBrowseButtons()\n\n"));
}

TEST(ProjectFile, ReportsAFileThatCannotBeOpened) {
    ScriptedUi ui;
    HelpPaths paths = DeriveHelpPaths("/nonexistent-folder/B.LFB");
    EXPECT_FALSE(WriteProjectFile(paths, HelpSettings{}));
    EXPECT_THAT(
        ui.texts(),
        ElementsAre("Error occurred when opening Project file : /nonexistent-folder/B.HPJ"));
}

TEST(HeaderFile, DefinesEachTopicInLowerCaseHexAtItsSortedPlace) {
    ScriptedUi ui;
    HelpBook book;
    for (const char* name : {"Alpha", "Beta", "Contents", "D", "E", "F", "G", "H", "I", "J", "K*/"})
        book.Add(name, "x\n");
    const HelpPaths paths = DeriveHelpPaths(book.Notebook());
    HelpSettings s;
    s.cHeader = 1;
    SilentHelpProgress progress;
    HelpRtfWriter writer(book.topics, paths, s, progress);
    ASSERT_TRUE(writer.Open() && writer.WriteContents());
    const std::string header = ReadFileBytes(paths.header);
    EXPECT_EQ(header.rfind(Dos("/* Alpha */\n#define MYBOOK0001 0x101\n\n"
                               "/* Beta */\n#define MYBOOK0002 0x102\n\n"
                               "/* Contents */\n#define CONTENTSLFB 0x100\n\n"),
                           0),
              0u);
    EXPECT_NE(header.find(Dos("/* K*\\/ */\n#define MYBOOK0011 0x10b\n\n")), std::string::npos);
    EXPECT_NE(header.find(Dos("/* J */\n#define MYBOOK0010 0x10a\n\n")), std::string::npos);
}

// What a C compiler sees of the header once comments are gone, one line per entry.
std::string WithoutComments(const std::string& c) {
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c.compare(i, 2, "/*") == 0) {
            const std::size_t end = c.find("*/", i + 2);
            if (end == std::string::npos)
                return out + "<unclosed comment>";
            i = end + 1;
        } else if (c[i] != '\r' && !(c[i] == '\n' && (out.empty() || out.back() == '\n'))) {
            out += c[i];
        }
    }
    return out;
}

TEST(HeaderFile, TopicNamesCannotEndTheirComment) {
    ScriptedUi ui;
    HelpBook book;
    for (const char* name : {"A */ int injected; /* B", "*/", "x*/*/", "ends with *", "/*/"})
        book.Add(name, "x\n");
    const HelpPaths paths = DeriveHelpPaths(book.Notebook());
    HelpSettings s;
    s.cHeader = 1;
    SilentHelpProgress progress;
    HelpRtfWriter writer(book.topics, paths, s, progress);
    ASSERT_TRUE(writer.Open() && writer.WriteContents());
    EXPECT_EQ(WithoutComments(ReadFileBytes(paths.header)),
              "#define MYBOOK0001 0x101\n#define MYBOOK0002 0x102\n#define MYBOOK0003 0x103\n"
              "#define MYBOOK0004 0x104\n#define MYBOOK0005 0x105\n");
}

TEST(ShellQuote, QuotesOnlyWordsTheShellWouldInterpret) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/usr/bin/hc31", "/usr/bin/hc31"},
        {"/home/u/My-Book_1.2,x+y@z%=~#.HPJ", "/home/u/My-Book_1.2,x+y@z%=~#.HPJ"},
        {"/home/u/Reference Manual.HPJ", "'/home/u/Reference Manual.HPJ'"},
        {"/h/a;rm -rf ~.HPJ", "'/h/a;rm -rf ~.HPJ'"},
        {"/h/it's.HPJ", "'/h/it'\\''s.HPJ'"},
        {"/h/$(id)`id`\"x\".HPJ", "'/h/$(id)`id`\"x\".HPJ'"},
        {"~/x", "'~/x'"},
        {"#x", "'#x'"},
        {"a*b", "'a*b'"},
        {"", "''"},
        {"/h/caf\xe9.HPJ", "/h/caf\xe9.HPJ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellQuote(c.in), c.out) << c.in;
}

TEST(BatchFile, IsOneLineThatTheShellRunsWithHostileNamesIntact) {
    ScriptedUi ui;
    TempDir dir;
    // A "compiler" that prints each argument on a line of its own.
    const std::string echo = dir.file("echo args");
    WriteFileBytes(echo, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    const std::string project = dir.file("a;rm -rf ~ $(touch pwned) `touch pwned` it's.HPJ");
    const std::string log = dir.file("a;rm -rf ~ $(touch pwned) `touch pwned` it's.HPO");
    const std::string batch = dir.file("x.BAT");
    ASSERT_TRUE(WriteBatchFile(batch, {"/bin/sh", echo}, project, log));
    const std::string line = ReadFileBytes(batch);
    EXPECT_EQ(line, "/bin/sh " + ShellQuote(echo) + " " + ShellQuote(project) + " >" +
                        ShellQuote(log) + "\n");
    // Run the batch file itself by the shell and check what it did.
    const int status = std::system(("/bin/sh " + ShellQuote(batch)).c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(log), project + "\n");
    EXPECT_FALSE(FileThere(dir.file("pwned")));
    EXPECT_FALSE(FileThere("pwned"));
}

TEST(BatchFile, ReportsAFileThatCannotBeCreated) {
    ScriptedUi ui;
    EXPECT_FALSE(WriteBatchFile("/nonexistent-folder/x.BAT", {"/bin/hc"}, "p", "l"));
    EXPECT_THAT(ui.texts(),
                ElementsAre("Error occurred when creating BAT file : /nonexistent-folder/x.BAT"));
}

} // namespace
} // namespace lfb::test
