// lfb import and merge as a user runs them: the real program, its exit status, its messages
// on standard error, and the notebook file left as it was whenever a command fails.
#include "RunProgram.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <csignal>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A file that can't be opened reads as an empty string, so comparing with "" would not tell a
// missing file from an empty one. Binary mode keeps the \r\n pairs that the tests compare.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next program starts. Existing contents are replaced.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using Outcome = test::ProgramResult;

class LfbImportMerge : public ::testing::Test {
protected:
    // Runs lfb with `args` in the test's folder, standard input empty.
    Outcome lfb(const std::vector<std::string>& args) {
        // Running inside the temporary folder lets the tests use bare names such as X.LFB, and the
        // messages they expect then hold no path that changes from run to run.
        return test::RunProgram(LFB_BINARY, {.args = args, .folder = tmp.path()});
    }

    // The file is in.txt each time, so a later call overwrites the earlier input. The returned
    // name can go straight into an argument list, because the file is written before lfb is
    // started.
    std::string input(const std::string& bytes) {
        Put(tmp.file("in.txt"), bytes);
        return "in.txt";
    }

    test::TempDir tmp;
};

TEST_F(LfbImportMerge, ImportCreatesTheNotebookAndMergeWritesItBack) {
    // The text before the first identifying line belongs to no topic and is dropped. The line
    // after each #T is the topic's name. The topics arrive as B, a, D and are listed as a, B, D,
    // an order that ignores case.
    const std::string in = input("preamble\r\n#T\r\nB\r\nbee\r\n#T\r\na\r\nay\r\n#T\r\nD\r\n");
    Outcome r = lfb({"import", "X.LFB", in, "--id", "#T"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lfb({"list", "X.LFB"}).out, "a\nB\nD\n");

    r = lfb({"merge", "X.LFB", "X.TXT", "--id", "#T"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Topics come out in notebook order, not input order, and D, which has no text, gets a line
    // with a single blank.
    const std::string merged = "#T\r\na\r\nay\r\n#T\r\nB\r\nbee\r\n#T\r\nD\r\n \r\n";
    EXPECT_EQ(Bytes(tmp.file("X.TXT")), merged);
    // Backups of X.LFB and X.TXT would both be called X.BAK. Neither file existed before, so there
    // was nothing to back up.
    EXPECT_FALSE(fs::exists(tmp.file("X.BAK")));
}

TEST_F(LfbImportMerge, MergeOverAnExistingFileAsksFirst) {
    ASSERT_EQ(lfb({"import", "X.LFB", input("#T\nOnly\ntext\n"), "--id", "#T"}).status, 0);
    Put(tmp.file("out.txt"), "old");
    const std::string question =
        "Merge To A Text File: Text file 'out.txt' exists !\n\nDo you want to overwrite it ?";
    for (const char* answer : {"", "--no"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> args{"merge", "X.LFB", "out.txt", "--id", "#T"};
        // An empty entry adds no argument, which makes it the run where the question gets no
        // answer. It must end like --no: status 1 and the old file kept.
        if (*answer)
            args.push_back(answer);
        const Outcome r = lfb(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr(question));
        EXPECT_EQ(Bytes(tmp.file("out.txt")), "old");
    }
    // --yes is accepted before the command here and after it in other tests. The input had bare \n
    // line ends, and the merged file has \r\n.
    const Outcome r = lfb({"--yes", "merge", "X.LFB", "out.txt", "--id", "#T"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(tmp.file("out.txt")), "#T\r\nOnly\r\ntext\r\n");
    EXPECT_EQ(Bytes(tmp.file("out.BAK")), "old");
}

TEST_F(LfbImportMerge, AFailedImportLeavesTheNotebookAsItWas) {
    ASSERT_EQ(lfb({"import", "X.LFB", input("#T\nAlpha\noriginal\n"), "--id", "#T"}).status, 0);
    const std::string before = Bytes(tmp.file("X.LFB"));
    // Beta comes before the duplicate, so a good topic has already been read when the question is
    // refused; the file must still stay as it was. ALPHA clashes with the stored Alpha because
    // names are compared without regard to case.
    const std::string duplicate = "#T\nBeta\nbeta\n#T\nALPHA\nother\n#T\nGamma\ngamma\n";
    // The 40000 characters are over the limit of 32767. This case runs with --yes to show that the
    // size is an error and not a question that can be answered.
    const std::string tooLarge = "#T\nBeta\nbeta\n#T\nHuge\n" + std::string(40000, 'h') + "\n";
    struct Case {
        const char* what;
        std::optional<std::string> file; // none: the input does not exist
        std::vector<std::string> flags;
        std::string message;
    } cases[] = {
        {"duplicate, no answer",
         duplicate,
         {},
         "Duplicate topic name found 'ALPHA'. Skipping the topic. Continue ?\n"
         "(a question needs --yes or --no; refused)"},
        {"duplicate answered No", duplicate, {"--no"}, "(answered No)"},
        {"topic too large",
         tooLarge,
         {"--yes"},
         "Topic 'Huge' size is more than 32767. Can not continue !"},
        {"not a text file", "intro\n\xE9\n#T\nBeta\n", {}, "is not a text file."},
        {"no topics", "nothing here\n", {}, "File 'in.txt' has no topics."},
        {"missing input", std::nullopt, {}, "Error occurred when opening TXT file : missing.txt"},
    };
    // Each case starts from the notebook the one before it left, so a single failed import that
    // changes the file or makes a backup is caught in its own round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without file contents passes a name that was never created; in.txt from the round
        // before is still there but is not named.
        std::vector<std::string> args{"import", "X.LFB", c.file ? input(*c.file) : "missing.txt",
                                      "--id", "#T"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Outcome r = lfb(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(Bytes(tmp.file("X.LFB")), before);
        EXPECT_FALSE(fs::exists(tmp.file("X.BAK")));
    }
    EXPECT_EQ(lfb({"list", "X.LFB"}).out, "Alpha\n");

    // The duplicate input again, now answered with yes: ALPHA is skipped, Beta and Gamma are
    // added, and Alpha keeps its original text.
    const Outcome r = lfb({"import", "X.LFB", input(duplicate), "--id", "#T", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lfb({"list", "X.LFB"}).out, "Alpha\nBeta\nGamma\n");
    EXPECT_EQ(lfb({"show", "X.LFB", "alpha"}).out, "original\n");
    // The backup holds the notebook from before this import, the first one since X.LFB was created
    // that went through.
    EXPECT_EQ(Bytes(tmp.file("X.BAK")), before);
}

TEST_F(LfbImportMerge, AFailedImportIntoANewNotebookCreatesNothing) {
    // 33000 characters are over the topic limit of 32767, so the import fails after it has
    // started, and not even an empty notebook may remain.
    const Outcome r =
        lfb({"import", "New.LFB", input("#T\nA\n" + std::string(33000, 'a')), "--id", "#T"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.file("New.LFB")));
}

TEST_F(LfbImportMerge, IdentifyingLinesFollowTheInputLinesRules) {
    ASSERT_EQ(lfb({"import", "X.LFB", input("#T\nA\na\n"), "--id", "#T  "}).status, 0)
        << "trailing blanks are removed";
    // Bad arguments end with status 2 and a pointer to the help, unlike the status 1 of a command
    // that fails at its work. For import, a line of blanks has nothing left once the trailing ones
    // are removed.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import", "X.LFB", "in.txt", "--id", "   "},
             {"import", "X.LFB", "in.txt", "--id", std::string(19, 'i')},
             {"import", "X.LFB", "in.txt"},
             {"merge", "X.LFB", "out.txt", "--id", std::string(19, 'm')},
         }) {
        const Outcome r = lfb(args);
        EXPECT_EQ(r.status, 2) << args[3];
        EXPECT_THAT(r.err, HasSubstr("Try 'lfb --help'."));
    }
    // Merge takes the line as given, even empty.
    ASSERT_EQ(lfb({"merge", "X.LFB", "out.txt", "--id", ""}).status, 0);
    // An empty identifying line is written as an empty line in front of the topic.
    EXPECT_EQ(Bytes(tmp.file("out.txt")), "\r\nA\r\na\r\n");
    // 18 characters is the longest line allowed; the 19 above were refused.
    EXPECT_EQ(lfb({"merge", "X.LFB", "out2.txt", "--id", std::string(18, 'm')}).status, 0);
}

TEST_F(LfbImportMerge, MergeFailuresAreReported) {
    ASSERT_EQ(lfb({"import", "X.LFB", input("#T\nA\na\n"), "--id", "#T"}).status, 0);
    Outcome r = lfb({"merge", "X.LFB", "no/such/folder/out.txt", "--id", "#T"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("Can not open TXT file 'no/such/folder/out.txt' for writing !"));
    // The notebook can't be read, so the output must not be created either, not even empty.
    r = lfb({"merge", "Missing.LFB", "out.txt", "--id", "#T"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.file("out.txt")));
}

TEST_F(LfbImportMerge, ImportRefusesWhatIsNotARegularFile) {
    // A pipe nobody writes would block and a device would feed the import without end.
    const std::string fifo = tmp.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The loop variable hides the fixture's input() method inside the loop. The folder is the
    // third kind of path that is no regular file.
    for (const std::string& input : {fifo, std::string("/dev/zero"), tmp.path().string()}) {
        const Outcome r = lfb({"import", "X.LFB", input, "--id", "#T"});
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_THAT(r.err, HasSubstr("Error occurred when opening TXT file : " + input));
    }
    // All three imports failed, so none of them may have created the notebook.
    EXPECT_FALSE(fs::exists(tmp.file("X.LFB")));
}

TEST_F(LfbImportMerge, MergeRefusesToReplaceTheNotebookItself) {
    ASSERT_EQ(lfb({"import", "X.LFB", input("#T\nA\na\n"), "--id", "#T"}).status, 0);
    const std::string notebook = Bytes(tmp.file("X.LFB"));
    // The link's target is relative and is resolved from the folder that holds the link, so it
    // leads to the notebook.
    fs::create_symlink("X.LFB", tmp.file("link.TXT"));
    // Three ways to reach the same file, of which only the first is spelled like the notebook
    // argument; comparing the two names as text would miss the others. Even --yes must not allow
    // it.
    for (const char* output : {"X.LFB", "./X.LFB", "link.TXT"}) {
        const Outcome r = lfb({"--yes", "merge", "X.LFB", output, "--id", "#T"});
        EXPECT_EQ(r.status, 2) << output;
        EXPECT_THAT(r.err, HasSubstr("would replace the notebook")) << output;
    }
    EXPECT_EQ(Bytes(tmp.file("X.LFB")), notebook);
    EXPECT_FALSE(fs::exists(tmp.file("X.BAK")));
}

// The names in the test's folder, hidden ones included.
// Over an existing output the merged text is written while the notebook is read, before the
// question: an answer other than yes leaves the folder exactly as it was, yes replaces the old
// file (kept as the .BAK), and a write that fails half way is reported after the question.
TEST_F(LfbImportMerge, MergeOverAnExistingFileLeavesNothingBesideIt) {
    // Each topic gives a little over 2000 bytes, about 400000 in all, four times the file size
    // limit set for the failing run below, so that run stops part way through the text.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "#T\nTopic " + std::to_string(i) + "\n" + std::string(2000, 'x') + "\n";
    ASSERT_EQ(lfb({"import", "X.LFB", input(text), "--id", "#T"}).status, 0);
    Put(tmp.file("out.txt"), "old");
    // The complete list of names is kept, so that a leftover work file shows up whatever it is
    // called.
    const std::set<std::string> before = test::FileNamesIn(tmp.path());
    const std::string question = "Text file 'out.txt' exists !";
    for (const char* answer : {"", "--no"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> args{"merge", "X.LFB", "out.txt", "--id", "#T"};
        if (*answer)
            args.push_back(answer);
        EXPECT_EQ(lfb(args).status, 1);
        EXPECT_EQ(test::FileNamesIn(tmp.path()), before);
        EXPECT_EQ(Bytes(tmp.file("out.txt")), "old");
    }
    const Outcome failed = test::RunProgram(
        LFB_BINARY, {.args = {"--yes", "merge", "X.LFB", "out.txt", "--id", "#T"},
                     .folder = tmp.path(),
                     .fileSizeLimit = 100000});
    EXPECT_EQ(failed.status, 1);
    const std::size_t asked = failed.err.find(question);
    const std::size_t reported = failed.err.find("Error occurred when writing to TXT file : out.txt");
    ASSERT_NE(asked, std::string::npos) << failed.err;
    ASSERT_NE(reported, std::string::npos) << failed.err;
    // The text is written before the question is asked, yet a write error may only be reported
    // after it. Comparing the two positions in standard error checks that order.
    EXPECT_LT(asked, reported);
    EXPECT_EQ(test::FileNamesIn(tmp.path()), before);
    EXPECT_EQ(Bytes(tmp.file("out.txt")), "old");

    ASSERT_EQ(lfb({"--yes", "merge", "X.LFB", "out.txt", "--id", "#T"}).status, 0);
    EXPECT_EQ(Bytes(tmp.file("out.BAK")), "old");
    // The replaced file's backup is the only new name allowed.
    std::set<std::string> after = before;
    after.insert("out.BAK");
    EXPECT_EQ(test::FileNamesIn(tmp.path()), after);
    ASSERT_EQ(lfb({"merge", "X.LFB", "new.txt", "--id", "#T"}).status, 0);
    // The same merge into a new file has no old output to replace; both ways must give the same
    // bytes.
    EXPECT_EQ(Bytes(tmp.file("out.txt")), Bytes(tmp.file("new.txt")));
}

// An interrupt at any moment of a merge over an existing output leaves the old file, or the
// new one complete with the old one as its .BAK, and nothing else beside them.
TEST_F(LfbImportMerge, AnInterruptedMergeLeavesNothingBehind) {
    // More than 8 million bytes of output keep the merge busy long enough for the delays below to
    // hit it at different stages.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "#T\nTopic " + std::to_string(i) + "\n" + std::string(4000, 'x') + "\n";
    ASSERT_EQ(lfb({"import", "X.LFB", input(text), "--id", "#T"}).status, 0);
    // An uninterrupted run supplies the complete text to compare with. The file is removed
    // afterwards because the list of expected names doesn't include it.
    ASSERT_EQ(lfb({"merge", "X.LFB", "full.txt", "--id", "#T"}).status, 0);
    const std::string full = Bytes(tmp.file("full.txt"));
    fs::remove(tmp.file("full.txt"));
    for (const int delayMs : {0, 1, 2, 4, 7, 10, 15, 20, 30, 45}) {
        SCOPED_TRACE(delayMs);
        // Every round starts from the same state. Removing a backup that isn't there is no error.
        fs::remove(tmp.file("out.BAK"));
        Put(tmp.file("out.txt"), "old");
        // The process is started by hand because the test needs its id to send the signal while it
        // is still running.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves through _exit so that it doesn't run the test program's own exit
            // handlers or flush its buffers a second time. Status 127 matches neither outcome
            // accepted below, so a failed start is noticed.
            if (::chdir(tmp.path().c_str()) != 0)
                ::_exit(127);
            ::execl(LFB_BINARY, LFB_BINARY, "--yes", "merge", "X.LFB", "out.txt", "--id", "#T",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(child, SIGINT);
        int status = 0;
        // The child is collected only after the signal is sent. Until then its process id can't be
        // reused, and a signal to a child that has already finished does no harm.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Either the merge finished first with status 0, or the process died of SIGINT itself;
        // catching the signal and exiting with an error code would fail here.
        EXPECT_TRUE(done || (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)) << status;
        std::set<std::string> expected{"X.LFB", "in.txt", "out.txt"};
        // The backup tells which side of the replacement the interrupt fell on. If it exists, the
        // new text must be complete, even when the process was killed after that point.
        if (fs::exists(tmp.file("out.BAK"))) {
            expected.insert("out.BAK");
            EXPECT_EQ(Bytes(tmp.file("out.BAK")), "old");
            EXPECT_EQ(Bytes(tmp.file("out.txt")), full);
        } else {
            // A merge that reports success must have left a backup, so without one the run must
            // have been interrupted.
            EXPECT_FALSE(done);
            EXPECT_EQ(Bytes(tmp.file("out.txt")), "old");
        }
        EXPECT_EQ(test::FileNamesIn(tmp.path()), expected);
    }
}

} // namespace
} // namespace lfb
