// A replacement begun unnamed: nothing beside the target until it is committed, the same
// result as a named one after, and nothing left when the program is ended before.
#include "fileio/PendingRemovals.h"
#include "fileio/SafeReplace.h"

#include "ChildProcess.h"
#include "NotebookBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// After the removals a replacement leaves to the background.
std::set<std::string> Names(const fs::path& dir) {
    WaitForPendingRemovals();
    return test::FileNamesIn(dir);
}

struct Way {
    const char* name;
    SafeReplace::Options options;
    bool hidden; // nothing beside the target while it is written
};
const Way kWays[] = {
    {"unnamed", {}, true},
    {"named where unnamed files are refused", {.tryUnnamed = false}, false},
};

// Over a file and to a new name, committed or dropped: the target and its backup as a named
// replacement leaves them, the mode included; unnamed, nothing shows while it is written.
TEST(UnnamedReplace, CommitsAndDropsAsANamedReplacement) {
    const mode_t mask = ::umask(022);
    for (const Way& way : kWays)
        for (const bool over : {true, false})
            for (const bool commit : {true, false}) {
                SCOPED_TRACE(std::string(way.name) + (over ? ", over a file" : ", new name") +
                             (commit ? ", committed" : ", dropped"));
                test::TempDir tmp;
                const std::string path = tmp.file("X.TXT");
                if (over) {
                    WriteBytes(path, "old");
                    fs::permissions(path, fs::perms(0640));
                }
                const std::set<std::string> before = Names(tmp.path());
                {
                    SafeReplace out(path, way.options);
                    ASSERT_TRUE(out.beginUnnamed());
                    out.writer().write("new\n");
                    ASSERT_TRUE(out.writer().flush());
                    EXPECT_EQ(Names(tmp.path()).size(), before.size() + (way.hidden ? 0 : 1));
                    if (commit) {
                        ASSERT_TRUE(out.commitUnnamed());
                    }
                }
                if (!commit) {
                    EXPECT_EQ(Names(tmp.path()), before);
                    if (over) {
                        EXPECT_EQ(ReadBytes(path), "old");
                    }
                    continue;
                }
                EXPECT_EQ(ReadBytes(path), "new\r\n");
                EXPECT_EQ(fs::status(path).permissions(), fs::perms(over ? 0640 : 0644));
                if (over) {
                    EXPECT_EQ(ReadBytes(tmp.file("X.BAK")), "old");
                    EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"X.TXT", "X.BAK"}));
                } else {
                    EXPECT_EQ(Names(tmp.path()), std::set<std::string>{"X.TXT"});
                }
            }
    ::umask(mask);
}

// A name taken by someone else while the file was written (a file, or a link to one) is
// replaced as a named replacement replaces it: the link itself, never what it points to.
TEST(UnnamedReplace, ANameTakenMeanwhileIsReplacedNotFollowed) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        test::TempDir tmp;
        const std::string path = tmp.file("X.TXT");
        SafeReplace out(path, {.keepBackup = false});
        ASSERT_TRUE(out.beginUnnamed());
        out.writer().write("new\n");
        WriteBytes(tmp.file("other"), "other");
        if (link)
            fs::create_symlink("other", path);
        else
            WriteBytes(path, "made");
        ASSERT_TRUE(out.commitUnnamed());
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(ReadBytes(path), "new\r\n");
        EXPECT_EQ(ReadBytes(tmp.file("other")), "other");
        EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"X.TXT", "other"}));
    }
}

// A program ended by a signal while it writes leaves the folder as it was: unnamed whatever
// the signal, named (where unnamed files are refused) for the interrupt and termination
// signals, which remove the file before they end the program.
TEST(UnnamedReplace, AProgramEndedWhileWritingLeavesNothing) {
    struct Case {
        const Way& way;
        int signal;
    } cases[] = {{kWays[0], SIGINT}, {kWays[0], SIGKILL}, {kWays[1], SIGINT},
                 {kWays[1], SIGTERM}, {kWays[1], SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way.name) + ", signal " + std::to_string(c.signal));
        test::TempDir tmp;
        const std::string path = tmp.file("X.TXT");
        WriteBytes(path, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeReplace out(path, c.way.options);
            if (out.beginUnnamed()) {
                const std::string text(3000000, 'n'); // long enough for the second thread
                out.writer().writeInBackground();
                out.writer().write(text);
                out.writer().flush();
            }
            (void)!::write(ready[1], "w", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(Names(tmp.path()).size(), c.way.hidden ? 1u : 2u);
        ::kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(Names(tmp.path()), std::set<std::string>{"X.TXT"});
        EXPECT_EQ(ReadBytes(path), "old");
    }
}

// A write that fails part-way (a file-size limit), by the writer itself or on its second
// thread, is reported by the commit and leaves the target and its backup as they were, with
// nothing beside them.
TEST(UnnamedReplaceFault, AFileSizeLimitLeavesTargetAndBackup) {
    for (const Way& way : kWays)
        for (const rlim_t limit : {100000, 2000000}) {
            SCOPED_TRACE(std::string(way.name) + ", limit " + std::to_string(limit));
            test::TempDir tmp;
            const std::string path = tmp.file("X.TXT");
            WriteBytes(path, "old");
            WriteBytes(tmp.file("X.BAK"), "older");
            EXPECT_EQ(test::RunInChild([&]() -> std::string {
                          test::LimitFileSize(limit);
                          SafeReplace out(path, way.options);
                          if (!out.beginUnnamed())
                              return "not begun";
                          out.writer().writeInBackground();
                          out.writer().write(std::string(3000000, 'n'));
                          if (!out.writer().failed() && out.commitUnnamed())
                              return "the replacement was reported as done";
                          out.abandon();
                          if (ReadBytes(path) != "old" || ReadBytes(tmp.file("X.BAK")) != "older")
                              return "the target or its backup changed";
                          if (Names(tmp.path()) != std::set<std::string>{"X.TXT", "X.BAK"})
                              return "files were left behind";
                          return {};
                      }),
                      "");
        }
}

} // namespace
} // namespace lfb
