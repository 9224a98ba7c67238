#include "fileio/SafeReplace.h"
#include "fileio/PendingRemovals.h"

#include "ChildProcess.h"
#include "NotebookBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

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

bool Replace(const std::string& path, const std::string& content,
             SafeReplace::Options options = {}) {
    SafeReplace out(path, options);
    if (!out.begin())
        return false;
    out.writer().writeBinary(content.data(), content.size());
    return out.commit();
}

TEST(SafeReplace, TheBackupReplacesTheLastThreeCharacters) {
    EXPECT_EQ(BackupPathOf("X.LFB"), "X.BAK");
    EXPECT_EQ(BackupPathOf("/home/u/notes.lfb"), "/home/u/notes.BAK");
    EXPECT_EQ(BackupPathOf("/home/u/merged.TXT"), "/home/u/merged.BAK");
    // A name too short to lose three characters keeps the backup in its folder.
    EXPECT_EQ(BackupPathOf("/home/u/ab"), "/home/u/ab.BAK");
    EXPECT_EQ(BackupPathOf("X.BAK"), "X.BAK");
}

TEST(SafeReplace, CommitLeavesTheNewFileAndThePreviousAsBackup) {
    for (bool link : {true, false}) {
        test::TempDir tmp;
        const std::string path = tmp.file("X.LFB");
        WriteBytes(path, "old");
        WriteBytes(tmp.file("X.BAK"), "older");
        ASSERT_TRUE(Replace(path, "new", {.keepBackup = true, .tryHardLink = link})) << link;
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(ReadBytes(tmp.file("X.BAK")), "old");
        EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"X.LFB", "X.BAK"}));
    }
}

// The older backup is removed after the replacement returns; saves one right after the other
// in the same folder each keep the file they replaced as the backup.
TEST(SafeReplace, TheOlderBackupIsGoneOnceTheRemovalsAreDone) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    WriteBytes(path, "0");
    WriteBytes(tmp.file("X.BAK"), std::string(1 << 20, 'b'));
    for (const std::string content : {"1", "2", "3"}) {
        ASSERT_TRUE(Replace(path, content)) << content;
        EXPECT_EQ(ReadBytes(path), content);
    }
    EXPECT_EQ(ReadBytes(tmp.file("X.BAK")), "2");
    WaitForPendingRemovals();
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"X.LFB", "X.BAK"}));
}

TEST(SafeReplace, ANewFileGetsNoBackupAndTheUsualMode) {
    test::TempDir tmp;
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(Replace(tmp.file("New.LFB"), "content"));
    ::umask(mask);
    EXPECT_EQ(Names(tmp.path()), std::set<std::string>{"New.LFB"});
    EXPECT_EQ(fs::status(tmp.file("New.LFB")).permissions(), fs::perms(0644));
}

// The temporary file of a new name has the umask's mode from the start; over a file it stays
// private while it is written and takes the mode of what it replaces, as the target is when
// the replacement is committed (removed or made meanwhile).
TEST(SafeReplace, TheNewFileHasTheModeOfWhatItReplacesOrTheUmasks) {
    struct Case {
        const char* name;
        int before;   // the target's mode at begin(); -1: no target
        int meantime; // changed to this between begin() and commit(); -1: removed, 0: kept
        fs::perms whileWritten, after;
    };
    const Case cases[] = {
        {"NewName", -1, 0, fs::perms(0644), fs::perms(0644)},
        {"OverAFile", 0640, 0, fs::perms(0600), fs::perms(0640)},
        {"FileRemovedMeanwhile", 0640, -1, fs::perms(0600), fs::perms(0644)},
        {"FileMadeMeanwhile", -1, 0604, fs::perms(0644), fs::perms(0604)},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        test::TempDir tmp;
        const std::string path = tmp.file("X.LFB");
        if (c.before >= 0) {
            WriteBytes(path, "old");
            fs::permissions(path, fs::perms(c.before));
        }
        SafeReplace out(path, {.keepBackup = false});
        ASSERT_TRUE(out.begin()) << c.name;
        out.writer().write("new");
        EXPECT_EQ(fs::status(out.tempPath()).permissions(), c.whileWritten) << c.name;
        if (c.meantime < 0) {
            fs::remove(path);
        } else if (c.meantime > 0) {
            WriteBytes(path, "made");
            fs::permissions(path, fs::perms(c.meantime));
        }
        ASSERT_TRUE(out.commit()) << c.name;
        EXPECT_EQ(ReadBytes(path), "new") << c.name;
        EXPECT_EQ(fs::status(path).permissions(), c.after) << c.name;
    }
    ::umask(mask);
}

TEST(SafeReplace, AReplacementThatIsNotCommittedChangesNothing) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    WriteBytes(path, "old");
    {
        SafeReplace out(path);
        ASSERT_TRUE(out.begin());
        out.writer().write("half");
        EXPECT_TRUE(fs::exists(out.tempPath()));
        EXPECT_EQ(fs::path(out.tempPath()).parent_path(), tmp.path());
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Names(tmp.path()), std::set<std::string>{"X.LFB"});
}

TEST(SafeReplace, ABackupThatCannotBeReplacedFailsTheCommit) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    WriteBytes(path, "old");
    fs::create_directory(tmp.file("X.BAK"));
    SafeReplace out(path);
    ASSERT_TRUE(out.begin());
    out.writer().write("new");
    EXPECT_FALSE(out.commit());
    EXPECT_TRUE(out.backupInTheWay());
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"X.LFB", "X.BAK"}));
}

TEST(SafeReplace, ATargetNamedLikeItsBackupIsReplacedWithoutOne) {
    test::TempDir tmp;
    WriteBytes(tmp.file("X.BAK"), "old");
    ASSERT_TRUE(Replace(tmp.file("X.BAK"), "new"));
    EXPECT_EQ(ReadBytes(tmp.file("X.BAK")), "new");
    EXPECT_EQ(Names(tmp.path()), std::set<std::string>{"X.BAK"});
}

// Writes that fail part-way (a file-size limit, a full disk) leave the target and its backup
// exactly as they were, and no temporary file behind.
std::string CheckFailedReplaceLeavesAll(const fs::path& dir, const std::string& content,
                                        SafeReplace::Options options) {
    const std::string path = (dir / "X.LFB").string();
    const std::string backup = (dir / "X.BAK").string();
    const std::string before = ReadBytes(path), backupBefore = ReadBytes(backup);
    if (Replace(path, content, options))
        return "the replacement was reported as done";
    if (ReadBytes(path) != before)
        return "the target changed";
    if (ReadBytes(backup) != backupBefore)
        return "the backup changed";
    if (Names(dir) != std::set<std::string>{"X.LFB", "X.BAK"})
        return "files were left behind";
    return {};
}

TEST(SafeReplaceFault, AFileSizeLimitLeavesTargetAndBackup) {
    test::TempDir tmp;
    WriteBytes(tmp.file("X.LFB"), std::string(100000, 'o'));
    WriteBytes(tmp.file("X.BAK"), "older");
    // The new content is larger than the limit.
    EXPECT_EQ(test::RunInChild([&] {
                  test::LimitFileSize(150000);
                  return CheckFailedReplaceLeavesAll(tmp.path(), std::string(300000, 'n'), {});
              }),
              "");
    // The new content fits, but the copy of the old file made as the backup does not.
    EXPECT_EQ(test::RunInChild([&] {
                  test::LimitFileSize(50000);
                  return CheckFailedReplaceLeavesAll(tmp.path(), std::string(1000, 'n'),
                                                     {.keepBackup = true, .tryHardLink = false});
              }),
              "");
}

TEST(SafeReplaceFault, AFullDiskLeavesTargetAndBackup) {
    test::TempDir tmp;
    const fs::path disk = tmp.path() / "disk";
    fs::create_directory(disk);
    const std::string result = test::RunInChild([&]() -> std::string {
        if (std::string why = test::MountSmallDisk(disk.string(), 256 * 1024); !why.empty())
            return test::kSkipPrefix + why;
        WriteBytes((disk / "X.LFB").string(), std::string(60000, 'o'));
        WriteBytes((disk / "X.BAK").string(), "older");
        std::string failed = CheckFailedReplaceLeavesAll(disk, std::string(400000, 'n'), {});
        if (failed.empty())
            failed = CheckFailedReplaceLeavesAll(disk, std::string(150000, 'n'),
                                                 {.keepBackup = true, .tryHardLink = false});
        // With room again, the same replacement succeeds.
        if (failed.empty() && !Replace((disk / "X.LFB").string(), std::string(100000, 'n')))
            failed = "a replacement that fits failed";
        return failed;
    });
    if (result.starts_with(test::kSkipPrefix))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
}

} // namespace
} // namespace lfb
