// The lfb tool, run as a separate process on notebooks in a private folder.
#include "NotebookBytes.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "store/NotebookFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::NotebookBytes;
using test::ReadBytes;
using test::WriteBytes;

using Result = test::ProgramResult;

// The tool's work areas go to a temporary folder of the test's own, to check they are removed.
class LfbTool : public ::testing::Test {
protected:
    // run() checks this folder after each command, and is_empty throws if the path does not exist.
    void SetUp() override { fs::create_directory(tmpdir); }

    // Runs one command with TMPDIR set to the test's folder and then checks for leftovers, so each
    // test that calls it also tests the cleanup, after failures as well as successes.
    Result run(std::vector<std::string> args, const std::string& input = {},
               long long fileSizeLimit = -1) {
        const Result r = test::RunProgram(LFB_BINARY, {.args = std::move(args),
                                                       .env = {{"TMPDIR", tmpdir}},
                                                       .input = input,
                                                       .fileSizeLimit = fileSizeLimit});
        // No run leaves a work area behind, here or in the current directory.
        EXPECT_TRUE(fs::is_empty(tmpdir));
        for (const auto& e : fs::directory_iterator(tmp.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with("NTWORK")) << e.path();
        return r;
    }

    std::string file(const std::string& name) const { return tmp.file(name); }

    test::TempDir tmp;
    // Built from tmp, so it must come after it in the class.
    const std::string tmpdir = tmp.file("tmpdir");
};

TEST_F(LfbTool, HelpNamesEveryCommand) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* usage : {"lfb list NOTEBOOK", "lfb show NOTEBOOK TOPIC",
                              "lfb add NOTEBOOK NAME [FILE]", "--yes", "--no"})
        EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
    EXPECT_EQ(r.err, "");
}

TEST_F(LfbTool, CommandLineMistakesExitWithStatus2) {
    // In order: no command, an unknown command, an unknown option, too few operands, too many,
    // contradicting answers, unknown options of a command with and without a value, an option
    // whose value is missing, a value given to a switch, and names that are blank or hold a line
    // end.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate"},
                                               {"--bogus"},
                                               {"list"},
                                               {"show", "a.LFB"},
                                               {"list", "a.LFB", "b"},
                                               {"--yes", "--no", "list", "a.LFB"},
                                               {"list", "--bogus", "a.LFB"},
                                               {"list", "--bogus=1", "a.LFB"},
                                               {"help", "a.LFB", "--title"},
                                               {"help", "a.LFB", "--title=T", "--fixed=yes"},
                                               {"add", "a.LFB", "   "},
                                               {"add", "a.LFB", "two\nlines"},
                                               {"add", "a.LFB", "carriage\rreturn"}}) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err, "") << ::testing::PrintToString(args);
        // Complaints go to standard error alone, so a script reading the output of a mistyped
        // command gets nothing rather than a usage text.
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
    }
    // The add cases name a notebook that does not exist; they must be refused before it is
    // created.
    EXPECT_FALSE(fs::exists(file("a.LFB")));
}

TEST_F(LfbTool, HelpAndVersionGoToStandardOutput) {
    // The help option works before and after the command name. In the last case "help" is itself a
    // command, and -h still asks for its usage text.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"-h"}, {"add", "--help"}, {"--help", "import"}, {"help", "-h"}}) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args);
        EXPECT_NE(r.out, "") << ::testing::PrintToString(args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(args);
    }
    EXPECT_TRUE(run({"--version"}).out.starts_with("lfb (LeafBooks) "));
    EXPECT_TRUE(run({"import", "--help"}).out.starts_with("Usage: lfb import NOTEBOOK INPUT"));
}

// Names made before line ends were refused: list keeps one topic a line, merge refuses.
TEST_F(LfbTool, NamesWithLineEndsAreListedOnOneLineAndNotMerged) {
    const std::string nb = file("nb.LFB");
    // The bytes are put together by hand because add refuses such names with status 2.
    WriteBytes(nb, NotebookBytes(kNotebookVersion)
                       .topic("a\nb", 0, 1, "one\n")
                       .topic("C:\\x", 0, 1, "two\n")
                       .topic("d\r\n\\e", 0, 1, "three\n")
                       .str());
    const Result list = run({"list", nb});
    EXPECT_EQ(list.status, 0);
    // Only a name with a line end is escaped, and then its backslashes are doubled too: d, CR, LF,
    // backslash, e is listed as d\r\n\\e. C:\x has no line end and is listed unchanged, with its
    // single backslash.
    EXPECT_EQ(list.out, "a\\nb\nC:\\x\nd\\r\\n\\\\e\n");
    // "one" and "three" contain an e, "two" does not. Each hit gives the name, escaped as in list,
    // then the line number and the line.
    EXPECT_EQ(run({"grep", nb, "e"}).out, "a\\nb:1:one\nd\\r\\n\\\\e:1:three\n");
    const Result merge = run({"merge", nb, file("out.txt"), "--id", "#T"});
    EXPECT_EQ(merge.status, 1);
    // Two names have line ends; the message gives the first, and merging stops before an output
    // file exists.
    EXPECT_EQ(merge.err,
              "LeafBooks Error: Topic 'a\\nb' has a line end in its name, which the merged file "
              "cannot hold.\nRename the topic, then merge again.\n");
    EXPECT_FALSE(fs::exists(file("out.txt")));
}

TEST_F(LfbTool, OptionValuesMayFollowAnEqualsSign) {
    const std::string nb = file("nb.LFB");
    // The import format is a marker line, the topic's name on the next line, then its text up to
    // the next marker.
    WriteBytes(file("in.txt"), "#T\nAlpha\na\n#T\nBeta=b\nb\n");
    ASSERT_EQ(run({"import", "--id=#T", nb, file("in.txt")}).status, 0);
    EXPECT_EQ(run({"list", nb}).out, "Alpha\nBeta=b\n");
    // Only the first "=" separates; an empty value is a value.
    ASSERT_EQ(run({"merge", nb, file("out.txt"), "--id=#=T"}).status, 0);
    // The identifier is everything after the first "=", here "#=T". The input had bare LF line
    // ends, while the merged file has CR LF throughout.
    EXPECT_EQ(ReadBytes(file("out.txt")), "#=T\r\nAlpha\r\na\r\n#=T\r\nBeta=b\r\nb\r\n");
    // out.txt is left from the merge above, so overwriting it needs --yes. With an empty
    // identifier each marker line is blank, and the file begins with a bare CR LF.
    ASSERT_EQ(run({"--yes", "merge", nb, file("out.txt"), "--id="}).status, 0);
    EXPECT_EQ(ReadBytes(file("out.txt")), "\r\nAlpha\r\na\r\n\r\nBeta=b\r\nb\r\n");
}

TEST_F(LfbTool, AddCreatesTheNotebookAndListShowsNameOrder) {
    const std::string nb = file("nb.LFB");
    ASSERT_EQ(run({"add", nb, "Zeta"}, "hello\nworld").status, 0);
    // The input has no final line end, so CR LF is appended; the LF inside the text stays as it
    // came.
    EXPECT_EQ(ReadBytes(nb),
              NotebookBytes(kNotebookVersion).topic("Zeta", 0, 1, "hello\nworld\r\n").str());
    // The text as it goes into the file on the next save: the line end the writer appended
    // is part of it.
    Result show = run({"show", nb, "ZETA"});
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out, "hello\nworld\n");

    WriteBytes(file("text.txt"), "from a file\r\n");
    ASSERT_EQ(run({"add", nb, "alpha", file("text.txt")}).status, 0);
    ASSERT_EQ(run({"add", nb, "Beta"}).status, 0);
    // The backup is the notebook as it was before the last save, so it lacks just the Beta entry.
    // That entry takes 15 bytes, four of them the name.
    EXPECT_EQ(ReadBytes(file("nb.BAK")).size(), ReadBytes(nb).size() - (2 + 4 + 2 + 4 + 3));
    const Result list = run({"list", nb});
    EXPECT_EQ(list.status, 0);
    // The order ignores case; by byte values alpha would come last, after Beta and Zeta.
    EXPECT_EQ(list.out, "alpha\nBeta\nZeta\n");
    EXPECT_EQ(run({"show", nb, "alpha"}).out, "from a file\n");
    // An empty text is kept as the single space of its work file.
    EXPECT_EQ(run({"show", nb, "beta"}).out, " \n");
}

TEST_F(LfbTool, AFailedCommandLeavesTheNotebookAsItWas) {
    const std::string nb = file("nb.LFB");
    // Five texts of 20001 bytes make a notebook of more than 100000 bytes. That is what lets a
    // limit of 50000 stop the save below while any single text still fits.
    NotebookBytes bytes(kNotebookVersion);
    for (const char* name : {"A", "B", "C", "D", "Topic"})
        bytes.topic(name, 0, 1, std::string(20000, 'x') + "\n");
    const std::string before = bytes.str();
    WriteBytes(nb, before);

    // The clash is with "Topic", again without regard to case.
    Result r = run({"add", nb, "TOPIC"}, "other\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "LeafBooks: Topic 'TOPIC' already exists !\n");

    r = run({"show", nb, "nope"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "LeafBooks Error: Can not find 'nope' !\n");

    // A save that cannot be written completely: each work file fits the limit, the
    // notebook does not.
    r = run({"add", nb, "Small"}, "s\n", 50000);
    EXPECT_EQ(r.status, 1);
    // The last line is the system's own reason for hitting the file size limit.
    EXPECT_EQ(r.err, "LeafBooks Error: Error occurred when writing to LeafBooks file : " + nb +
                         "\nFile too large\n");

    // 40000 characters are above the limit of 32767 for one topic, so this fails because of the
    // text, with no file size limit set.
    r = run({"add", nb, "Huge"}, std::string(40000, 'h'));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "LeafBooks Error: Topic 'Huge' size is more than 32767. Can not continue !\n");

    EXPECT_EQ(ReadBytes(nb), before);
    // None of the failed commands may leave a backup: one made by a save that then failed would
    // not match any completed change.
    EXPECT_FALSE(fs::exists(file("nb.BAK")));

    const std::string corrupt = file("bad.LFB");
    // The first name claims a length of 300, which the reader rejects as damage.
    WriteBytes(corrupt, NotebookBytes(kNotebookVersion).word(300).str());
    r = run({"add", corrupt, "New"}, "x\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "LeafBooks Error: LeafBooks file '" + corrupt + "' seems corrupted.\n");
    EXPECT_EQ(ReadBytes(corrupt), NotebookBytes(kNotebookVersion).word(300).str());
}

// A changing command writes its new file while it reads the old one: a damage anywhere in the
// old file still gives the reader's message alone (before the command's own checks, which here
// would all fail too), leaves the notebook as it was and nothing beside it.
TEST_F(LfbTool, ADamagedNotebookGivesOnlyItsMessageAndLeavesNothing) {
    const std::string nb = file("nb.LFB"), in = file("in.txt"), out = file("out.txt");
    // Texts long enough that the reading crosses its buffer a few times; "B\nC" cannot be
    // merged, "A" is taken for add and import, "Missing" cannot be renamed.
    const auto intact = [](NotebookBytes& bytes, int from, int to) {
        for (int i = from; i < to; ++i)
            bytes.topic(i == 1 ? "B\nC" : std::string(1, static_cast<char>('A' + i)) + "x", 0, 1,
                        std::string(39000, static_cast<char>('a' + i)) + "\n");
    };
    const std::string corrupted = "LeafBooks Error: LeafBooks file '" + nb + "' seems corrupted.\n";
    struct Damage {
        const char* where;
        std::string bytes;
        std::string err;
    };
    std::vector<Damage> damages;
    {
        NotebookBytes atStart(kNotebookVersion);
        atStart.word(300);
        damages.push_back({"a name too long at the start", atStart.str(), corrupted});
        NotebookBytes nul(kNotebookVersion);
        intact(nul, 0, 6);
        // The length 3 is needed, as a string made from the literal alone would end at the NUL and
        // give the valid name "G". The last word, 2, is the length of the text "g\n".
        intact(nul.name(std::string("G\0x", 3)).word(0).word(1).word(2).raw("g\n"), 7, 12);
        damages.push_back({"a NUL in a name in the middle", nul.str(), corrupted});
        NotebookBytes twice(kNotebookVersion);
        intact(twice, 0, 6);
        // "ax" equals the first topic's name "Ax" when case is ignored, so it counts as a
        // duplicate although the bytes differ. It also stands out of name order.
        twice.topic("ax", 0, 1, "again\n");
        intact(twice, 7, 12);
        damages.push_back({"a name twice, in the middle",
                           twice.str(),
                           "LeafBooks Error: Duplicate Topic found. LeafBooks file '" + nb +
                               "' seems corrupted.\n"});
        NotebookBytes cut(kNotebookVersion);
        intact(cut, 0, 12);
        // The entry promises 30000 bytes of text but the file ends after two. Since this comes
        // last, a command has read all twelve intact topics before it meets the damage.
        cut.name("Zx").word(0).word(1).word(30000).raw("zz");
        damages.push_back({"a text cut short at the end", cut.str(), corrupted});
    }
    WriteBytes(in, "#T\nAx\nimported\n#T\nNew\nnew\n");
    // The two renames of existing topics move them across the whole order: Kx is near the end and
    // its new name sorts first, while Cx is near the start and its new name sorts last, even after
    // Zx.
    const std::vector<std::vector<std::string>> commands = {
        {"add", nb, "Ax"},
        {"add", nb, "New"},
        {"rename", nb, "Missing", "New"},
        {"rename", nb, "Kx", "0 renamed to the start", "--update-links"},
        {"rename", nb, "Cx", "Zz renamed to the end"},
        {"import", nb, in, "--id", "#T"},
        {"merge", nb, out, "--id", "#T"},
    };
    for (const Damage& damage : damages)
        for (const std::vector<std::string>& command : commands) {
            // Each command has at least three parts, so command[2] exists; it tells apart the
            // commands that share a name.
            SCOPED_TRACE(std::string(damage.where) + " / " + command[0] + " " + command[2]);
            // The notebook is written afresh for each pair, so a command that wrongly changed it
            // cannot affect the next one.
            WriteBytes(nb, damage.bytes);
            const Result r = run(command, "y\ny\n");
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, damage.err);
            EXPECT_EQ(ReadBytes(nb), damage.bytes);
            std::set<std::string> left;
            for (const auto& e : fs::directory_iterator(tmp.path()))
                left.insert(e.path().filename().string());
            // Only what the test itself put there may remain: no out.txt from merge, no backup and
            // no temporary copy.
            EXPECT_EQ(left, (std::set<std::string>{"in.txt", "nb.LFB", "tmpdir"}));
        }
}

TEST_F(LfbTool, ErrorsFromTheSystemAddItsReasonOnALineOfTheirOwn) {
    const std::string nb = file("nb.LFB");
    ASSERT_EQ(run({"add", nb, "Topic"}, "text\n").status, 0);
    // The folders no/such do not exist, so the output cannot be created and the system gives the
    // same reason as for a missing input.
    const std::string missing = file("missing.txt"), nowhere = file("no/such/out.txt");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"list", file("Missing.LFB")},
         "LeafBooks Error: Error occurred when opening LeafBooks file : " + file("Missing.LFB") +
             "\nNo such file or directory\n"},
        {{"add", nb, "New", missing},
         "LeafBooks Error: Unable to read file \"" + missing +
             "\" from disk. Possibly too large a file.\nNo such file or directory\n"},
        {{"import", nb, missing, "--id", "#T"},
         "LeafBooks Error: Error occurred when opening TXT file : " + missing +
             "\nNo such file or directory\n"},
        {{"merge", nb, nowhere, "--id", "#T"},
         "LeafBooks Error: Can not open TXT file '" + nowhere +
             "' for writing !\nNo such file or directory\n"},
        // Not the system's failure: no reason line.
        {{"show", nb, "nope"}, "LeafBooks Error: Can not find 'nope' !\n"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
        // The whole text is compared, so the last case also proves that no reason line follows a
        // failure that is the tool's own finding.
        EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
    }
}

TEST_F(LfbTool, QuestionsNeedYesOrNo) {
    const std::string nb = file("old.LFB");
    // An old entry has two numbers between name and text, where a current one has three. The 2 is
    // the length of "x\n".
    const std::string old =
        NotebookBytes(kNotebookVersion9044).name("Old").word(1).word(2).raw("x\n").str();
    WriteBytes(nb, old);
    const std::string question =
        "LeafBooks: Old version file detected. Converting it to new format. Hope you have "
        "preserved a copy, in case conversion fails.\nDo you wish to continue ?\n";

    Result r = run({"list", nb});
    EXPECT_EQ(r.status, 1);
    // Without an answer option the tool does not wait for input: it prints the question on
    // standard error, refuses and exits with 1.
    EXPECT_EQ(r.err, question + "(a question needs --yes or --no; refused)\n");
    EXPECT_EQ(r.out, "");
    // Both answers are global options; --no stands before the command here and --yes after it
    // below.
    EXPECT_EQ(run({"--no", "list", nb}).status, 1);
    r = run({"list", "--yes", nb});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Old\n");
    // A yes to list converts only what is read into memory; the file on disk keeps its old bytes.
    EXPECT_EQ(ReadBytes(nb), old);

    // Adding to it converts the file; the old one becomes the backup.
    ASSERT_EQ(run({"--yes", "add", nb, "New"}, "n\n").status, 0);
    EXPECT_EQ(ReadBytes(file("old.BAK")), old);
    // The converted entry gains the number the old format lacked and keeps its text. New comes
    // before Old because entries are saved in name order, not in the order they were added.
    EXPECT_EQ(
        ReadBytes(nb),
        NotebookBytes(kNotebookVersion).topic("New", 0, 1, "n\n").topic("Old", 1, 1, "x\n").str());
}

#ifdef LFB_WITHOUT_PRINTING
TEST_F(LfbTool, ABuildWithoutQtSaysPrintingIsNotInIt) {
    // nb.LFB does not exist, yet the message is about printing, so the build is checked before the
    // notebook is opened. The status is 1, not 2, because the command line itself is correct.
    const Result r = run({"print", file("nb.LFB"), "--pdf", file("out.pdf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lfb: printing is not in this build (it was built without Qt)\n");
    EXPECT_FALSE(fs::exists(file("out.pdf")));
}
#endif

} // namespace
} // namespace lfb
