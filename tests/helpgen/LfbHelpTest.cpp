// lfb help, run as the real binary on a notebook file.
#include "HelpFixture.h"
#include "ScriptedUi.h"
#include "helpgen/ProjectFiles.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

namespace lfb::test {
namespace {

using ::testing::HasSubstr;

class LfbHelp : public ::testing::Test {
protected:
    ScriptedUi ui;
    TempDir dir;
    std::string notebook = dir.file("MYBOOK.LFB");

    void SetUp() override {
        Notebook book;
        book.workDir = dir.file("work");
        std::filesystem::create_directory(book.workDir);
        for (const auto& [name, text] : {std::pair{"Alpha", "See [~JUMP Beta] now.\n"},
                                         std::pair{"Beta", "Back to [~REF Alpha].\n"}}) {
            const std::string path = NextWorkFileName(book);
            ASSERT_TRUE(WriteWorkFile(path, text));
            book.topics.AddTopic(name, path);
        }
        ASSERT_TRUE(SaveNotebook(book, notebook));
    }

    // Runs lfb with `arguments` (already quoted for the shell); its exit status.
    int Lfb(const std::string& arguments) {
        const std::string command = std::string(LFB_BINARY) + " " + arguments + " >" +
                                    ShellQuote(dir.file("out")) + " 2>" +
                                    ShellQuote(dir.file("err"));
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LfbHelp, WritesTheProjectFilesWithoutCompiling) {
    ASSERT_EQ(Lfb("help " + ShellQuote(notebook) + " --title 'My Help' --header"), 0);
    const HelpPaths paths = DeriveHelpPaths(notebook);
    EXPECT_EQ(ReadFileBytes(dir.file("out")),
              paths.rtf + "\n" + paths.project + "\n" + paths.header + "\n");
    const std::string rtf = ReadFileBytes(paths.rtf);
    EXPECT_THAT(rtf, testing::StartsWith("{\\rtf \\deff0{\\fonttbl{\\f0\\fswiss ms sans serif;}"));
    EXPECT_THAT(rtf, HasSubstr("\\tx360\r\n\\plain \\fs20 See {\\uldb Beta}{\\v MYBOOK0002} now."
                               "\r\n\\par\r\n"));
    EXPECT_THAT(ReadFileBytes(paths.project), HasSubstr("TITLE=My Help\r\nCOMPRESS=1\r\n"));
    EXPECT_THAT(ReadFileBytes(paths.project),
                HasSubstr("[MAP]\r\n#include <" + paths.header + ">\r\n\r\n"));
    EXPECT_EQ(ReadFileBytes(paths.header), Dos("/* Alpha */\n#define MYBOOK0001 0x101\n\n"
                                               "/* Beta */\n#define MYBOOK0002 0x102\n\n"));
    EXPECT_FALSE(FileThere(paths.batch));
    EXPECT_FALSE(FileThere(paths.log));
}

TEST_F(LfbHelp, TakesTheOptionsOfTheSettingsDialog) {
    ASSERT_EQ(Lfb("help " + ShellQuote(notebook) +
                  " --title 'Thirty characters of title....  cut off' --copyright '(c) Me'"
                  " --fixed --no-compress"),
              0);
    const HelpPaths paths = DeriveHelpPaths(notebook);
    EXPECT_THAT(ReadFileBytes(paths.project),
                HasSubstr("TITLE=Thirty characters of title....\r\nCOPYRIGHT=(c) Me\r\n"
                          "COMPRESS=0\r\n"));
    EXPECT_THAT(ReadFileBytes(paths.project), testing::EndsWith("BrowseButtons()\r\n\r\n"));
    EXPECT_THAT(ReadFileBytes(paths.rtf), HasSubstr("\\fmodern courier new;"));
    EXPECT_THAT(ReadFileBytes(paths.rtf), HasSubstr("\\tx960\r\n"));
    EXPECT_FALSE(FileThere(paths.header));
}

TEST_F(LfbHelp, RefusesAMissingOrBlankTitle) {
    EXPECT_EQ(Lfb("help " + ShellQuote(notebook)), 2) << "a mistake in the command line";
    EXPECT_EQ(Lfb("help " + ShellQuote(notebook) + " --title '   '"), 1);
    EXPECT_THAT(ReadFileBytes(dir.file("err")), HasSubstr("You must enter the title"));
    EXPECT_FALSE(FileThere(DeriveHelpPaths(notebook).rtf));
}

TEST_F(LfbHelp, WritesWebHelpWithFormatHtml) {
    ASSERT_EQ(Lfb("help " + ShellQuote(notebook) + " --title 'My Help' --fixed --format html"), 0);
    const HelpPaths paths = DeriveHelpPaths(notebook);
    EXPECT_EQ(ReadFileBytes(dir.file("out")), paths.webIndex + "\n");
    EXPECT_THAT(ReadFileBytes(paths.webIndex), HasSubstr("<title>Contents - My Help</title>"));
    EXPECT_THAT(ReadFileBytes(paths.webIndex), HasSubstr("<body class=\"fixed\">"));
    EXPECT_THAT(ReadFileBytes(paths.web + "/MYBOOK0001.html"),
                HasSubstr("See <a class=\"jump\" href=\"MYBOOK0002.html\">Beta</a> now."));
    EXPECT_FALSE(FileThere(paths.rtf));
    EXPECT_FALSE(FileThere(paths.project));

    EXPECT_EQ(Lfb("help " + ShellQuote(notebook) + " --title T --format pdf"), 2);
    EXPECT_THAT(ReadFileBytes(dir.file("err")),
                HasSubstr("unknown help format 'pdf' (winhelp, html or chm)"));
}

TEST_F(LfbHelp, WritesTheHtmlHelpProjectWithFormatChm) {
    ASSERT_EQ(Lfb("help " + ShellQuote(notebook) + " --title 'My Help' --format chm"), 0);
    const HelpPaths paths = DeriveHelpPaths(notebook);
    EXPECT_EQ(ReadFileBytes(dir.file("out")), paths.htmlProject + "\n");
    EXPECT_THAT(ReadFileBytes(paths.htmlProject), HasSubstr("Title=My Help\r\n"));
    EXPECT_THAT(ReadFileBytes(paths.htmlContents), HasSubstr("value=\"MYBOOK-chm/MYBOOK0002.html\""));
    EXPECT_TRUE(FileThere(paths.htmlIndex));
    EXPECT_TRUE(FileThere(paths.htmlPages + "/MYBOOK0001.html"));
    EXPECT_FALSE(FileThere(paths.rtf));
    EXPECT_FALSE(FileThere(paths.compiledHtml)); // no compiler is run
}

// A notebook file of `count` topics of one line each, written directly (a work area of tens
// of thousands of files would only slow the test down).
void WriteManyTopicNotebook(const std::string& path, int count, const char* lastName = nullptr) {
    std::string bytes;
    auto word = [&bytes](std::size_t w) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    };
    word(kNotebookVersion);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%05d", i);
        const std::string topic = i + 1 == count && lastName ? lastName : name;
        word(topic.size());
        bytes += topic;
        word(0);
        word(1);
        word(2);
        bytes += "x\n";
    }
    WriteFileBytes(path, bytes);
}

TEST_F(LfbHelp, RefusesANotebookOverTheWinHelpTopicLimitBeforeWritingAnything) {
    // 32,767 topics and the automatic contents topic: one too many.
    WriteManyTopicNotebook(notebook, 32767);
    EXPECT_EQ(Lfb("help " + ShellQuote(notebook) + " --title 'My Help'"), 1);
    EXPECT_THAT(ReadFileBytes(dir.file("err")),
                HasSubstr("The help file of this notebook would have 32768 topics; a WinHelp file "
                          "holds at most 32767. Choose another output: --format html (web help) "
                          "or --format chm (Compiled HTML Help)."));
    EXPECT_EQ(ReadFileBytes(dir.file("out")), "");
    const HelpPaths paths = DeriveHelpPaths(notebook);
    for (const std::string& path : {paths.rtf, paths.project, paths.header})
        EXPECT_FALSE(FileThere(path)) << path;
}

TEST_F(LfbHelp, ANotebookAtTheWinHelpTopicLimitIsWritten) {
    // The same count, one of them named Contents: it stands for the automatic contents topic.
    WriteManyTopicNotebook(notebook, 32767, "contents");
    EXPECT_EQ(Lfb("help " + ShellQuote(notebook) + " --title 'My Help'"), 0)
        << ReadFileBytes(dir.file("err"));
    EXPECT_TRUE(FileThere(DeriveHelpPaths(notebook).rtf));
}

} // namespace
} // namespace lfb::test
