// A replacement killed at any step leaves the old file or the new one whole, and a backup of
// the right content under the backup's name; what a killed writer left beside them is taken
// away by RemoveLeftTemporaries. Each case runs the replacement in a child process that ends
// itself just before its n-th call that changes the disk, for n = 1, 2, ... until one runs
// through. This program stands in for those calls (link, rename, renameat2, unlink, fsync,
// fchmod) to count them, so it is a test program of its own.
#include "fileio/PendingRemovals.h"
#include "fileio/SafeReplace.h"

#include "ChildProcess.h"
#include "NotebookBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int callsLeft = -1;         // the child ends when it reaches 0; -1: never
bool refuseExchange = false; // renameat2 answers as a file system that cannot swap names
std::vector<std::string>* calls = nullptr; // what the replacement did, when recorded

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string PathOf(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Called before every counted call: the crash, and the record of the step.
void Step(const std::string& what) {
    if (callsLeft > 0 && --callsLeft == 0)
        ::_exit(0);
    if (calls)
        calls->push_back(what);
}

std::string Name(const char* path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

extern "C" {
int link(const char* from, const char* to) {
    Step("link " + Name(from) + " " + Name(to));
    return Real<int (*)(const char*, const char*)>("link")(from, to);
}
int rename(const char* from, const char* to) {
    Step("rename " + Name(from) + " " + Name(to));
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (refuseExchange) {
        errno = EINVAL;
        return -1;
    }
    Step("exchange " + Name(from) + " " + Name(to));
    return Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
        fromDir, from, toDir, to, flags);
}
int unlink(const char* path) {
    Step("unlink " + Name(path));
    return Real<int (*)(const char*)>("unlink")(path);
}
int fsync(int fd) {
    Step("fsync " + Name(PathOf(fd).c_str()));
    return Real<int (*)(int)>("fsync")(fd);
}
int fchmod(int fd, mode_t mode) {
    Step("fchmod " + Name(PathOf(fd).c_str()));
    return Real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}
}

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

struct CrashCase {
    const char* label;
    const char* old;   // the target's content before, or null for a new name
    const char* older; // the backup's content before, or null for none
    bool hardLink;
    bool exchange;
};

class SafeReplaceCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(SafeReplaceCrash, LeavesTheOldFileOrTheNewOneWholeAndTheBackupInPlace) {
    const CrashCase& c = GetParam();
    const std::string newContent(100000, 'n'); // more than one write
    bool ranThrough = false;
    for (int crashAt = 1; !ranThrough; ++crashAt) {
        ASSERT_LT(crashAt, 100) << "the replacement never ran through";
        test::TempDir tmp;
        const std::string path = tmp.file("X.LFB"), backup = tmp.file("X.BAK");
        if (c.old)
            WriteBytes(path, c.old);
        if (c.older)
            WriteBytes(backup, c.older);
        const std::string child = test::RunInChild([&]() -> std::string {
            callsLeft = crashAt;
            refuseExchange = !c.exchange;
            SafeReplace out(path, {.keepBackup = true, .tryHardLink = c.hardLink});
            if (!out.begin())
                return "begin failed";
            out.writer().writeBinary(newContent.data(), newContent.size());
            if (!out.commit())
                return "commit failed";
            WaitForPendingRemovals();
            return "ran through";
        });
        ranThrough = child == "ran through";
        ASSERT_TRUE(ranThrough || child.empty()) << child;
        const std::string at = "killed before step " + std::to_string(crashAt);

        const bool replaced = fs::exists(path) && ReadBytes(path) == newContent;
        if (!replaced) {
            EXPECT_EQ(fs::exists(path), c.old != nullptr) << at;
            EXPECT_EQ(ReadBytes(path), c.old ? c.old : "") << at;
        }
        EXPECT_TRUE(replaced || !ranThrough);
        // The backup's name always holds a whole backup: the older one until the new file is
        // in place, the old file once it is.
        const std::string backupNow = fs::exists(backup) ? ReadBytes(backup) : "(none)";
        if (replaced && c.old) {
            EXPECT_EQ(backupNow, c.old) << at;
        } else if (c.older) {
            // Where names cannot be swapped, the backup's name stands empty for one step
            // between two renames.
            EXPECT_TRUE(backupNow == c.older || backupNow == c.old ||
                        (!c.exchange && backupNow == "(none)"))
                << at << ": " << backupNow;
        } else {
            EXPECT_TRUE(backupNow == "(none)" || (c.old && backupNow == c.old)) << at;
        }

        // The killed writer's hidden files go, as the next writer takes them away; nothing
        // else is left.
        RemoveLeftTemporaries(path);
        RemoveLeftTemporaries(backup);
        std::set<std::string> expected;
        for (const std::string& file : {path, backup})
            if (fs::exists(file))
                expected.insert(fs::path(file).filename().string());
        EXPECT_EQ(test::FileNamesIn(tmp.path()), expected) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeReplaceCrash,
    ::testing::Values(CrashCase{"ANewName", nullptr, nullptr, true, true},
                      CrashCase{"AFileWithoutBackup", "old", nullptr, true, true},
                      CrashCase{"AFileAndItsBackup", "old", "older", true, true},
                      CrashCase{"AFileAndItsBackupCopied", "old", "older", false, true},
                      CrashCase{"ABackupThatCannotBeSwapped", "old", "older", true, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Data reaches the disk before the new file takes the target's name, and the folder (which
// holds both names) after it, before the replacement returns: a power failure at any moment
// finds the old file or the whole new one. The backup is made before the rename.
TEST(SafeReplaceOrder, TheDataIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    WriteBytes(path, "old");
    WriteBytes(tmp.file("X.BAK"), "older");
    std::vector<std::string> record;
    SafeReplace out(path);
    ASSERT_TRUE(out.begin());
    const std::string temp = fs::path(out.tempPath()).filename().string();
    const std::string folder = tmp.path().filename().string();
    out.writer().writeBinary("new", 3);
    calls = &record;
    const bool committed = out.commit();
    calls = nullptr;
    ASSERT_TRUE(committed);
    WaitForPendingRemovals();

    auto at = [&](const std::string& step) {
        for (std::size_t i = 0; i < record.size(); ++i)
            if (record[i] == step)
                return static_cast<int>(i);
        ADD_FAILURE() << "no step " << step;
        return -1;
    };
    const int renamed = at("rename " + temp + " X.LFB");
    EXPECT_LT(at("fsync " + temp), renamed);
    EXPECT_LT(at("fchmod " + temp), at("fsync " + temp)) << "the mode goes with the data";
    EXPECT_GT(at("fsync " + folder), renamed);
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i].starts_with("link ") || record[i].starts_with("exchange ")) {
            EXPECT_LT(static_cast<int>(i), renamed) << record[i];
        }
    }
    EXPECT_EQ(ReadBytes(tmp.file("X.BAK")), "old");
}

} // namespace
} // namespace lfb
