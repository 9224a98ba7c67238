// Several writers at one notebook at once, as real processes: parallel lfb add runs, and lfb
// against a notebook another program has open. No topic may be lost, and a command that
// cannot get the notebook says who has it.
#include "RunProgram.h"
#include "TempDir.h"
#include "store/NotebookLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace lfb {
namespace {

using ::testing::HasSubstr;

// Starts lfb with `args` in `folder` without waiting for it; its output is dropped.
pid_t StartLfb(const std::string& folder, std::vector<std::string> args) {
    args.insert(args.begin(), LFB_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, LFB_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LfbConcurrency : public ::testing::Test {
protected:
    test::ProgramResult lfb(std::vector<std::string> args) {
        return test::RunProgram(LFB_BINARY, {.args = std::move(args), .folder = folder()});
    }
    std::string folder() const { return tmp.path().string(); }

    test::TempDir tmp;
};

TEST_F(LfbConcurrency, ParallelAddsLoseNoTopic) {
    // Each trial starts two lfb add at the same moment; before the lock, most pairs lost one.
    constexpr int kTrials = 40;
    std::string expected;
    int failures = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string a = "T" + std::to_string(1000 + trial) + "a";
        const std::string b = "T" + std::to_string(1000 + trial) + "b";
        const pid_t first = StartLfb(folder(), {"add", "book.LFB", a, "/dev/null"});
        const pid_t second = StartLfb(folder(), {"add", "book.LFB", b, "/dev/null"});
        failures += (ExitStatusOf(first) != 0) + (ExitStatusOf(second) != 0);
        expected += a + "\n" + b + "\n";
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(lfb({"list", "book.LFB"}).out, expected) << "trials " << kTrials;
}

TEST_F(LfbConcurrency, ANotebookHeldByAnotherProgramWaitsThenFailsNamingIt) {
    ASSERT_EQ(lfb({"add", "book.LFB", "first", "/dev/null"}).status, 0);
    NotebookLock held;
    ASSERT_EQ(held.acquire(tmp.file("book.LFB"), "LeafBooks"), NotebookLock::Result::Locked);

    const auto start = std::chrono::steady_clock::now();
    const test::ProgramResult r = lfb({"add", "book.LFB", "second", "/dev/null"});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("The notebook 'book.LFB' is in use by LeafBooks (process " +
                                 std::to_string(::getpid()) + ")"));
    EXPECT_GE(waited, kNotebookLockWait / 2) << "it waits a while before it gives up";
    // Reading needs no lock.
    EXPECT_EQ(lfb({"list", "book.LFB"}).out, "first\n");
}

TEST_F(LfbConcurrency, ACommandWaitingForTheNotebookGoesOnOnceItIsFree) {
    ASSERT_EQ(lfb({"add", "book.LFB", "first", "/dev/null"}).status, 0);
    NotebookLock held;
    ASSERT_EQ(held.acquire(tmp.file("book.LFB"), "LeafBooks"), NotebookLock::Result::Locked);
    const pid_t waiting = StartLfb(folder(), {"add", "book.LFB", "second", "/dev/null"});
    std::this_thread::sleep_for(kNotebookLockWait / 6);
    held.release();
    EXPECT_EQ(ExitStatusOf(waiting), 0);
    EXPECT_EQ(lfb({"list", "book.LFB"}).out, "first\nsecond\n");
}

TEST_F(LfbConcurrency, ALockDiesWithItsProcess) {
    ASSERT_EQ(lfb({"add", "book.LFB", "first", "/dev/null"}).status, 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        NotebookLock lock;
        lock.acquire(tmp.file("book.LFB"), "killed");
        ::raise(SIGKILL);
    }
    ::waitpid(holder, nullptr, 0);
    // The killed holder's lock file is still there, but nobody holds its lock.
    EXPECT_EQ(lfb({"add", "book.LFB", "second", "/dev/null"}).status, 0);
    EXPECT_EQ(lfb({"list", "book.LFB"}).out, "first\nsecond\n");
}

} // namespace
} // namespace lfb
