/*
 * Checks that a folder written file by file takes its target's name only at commit, and that a
 * replacement dropped or refused leaves what stood there. The tests run with tryExchange true and
 * false and call begin, writeFile and commit in that order. Directory listings go through Names,
 * which waits for background removals first, so a replaced folder not yet deleted cannot upset
 * them.
 */
#include "fileio/FolderReplace.h"
#include "fileio/PendingRemovals.h"

#include "NotebookBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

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

// Both ways of putting the new folder in place: one exchange, and two renames.
class FolderReplacement : public ::testing::TestWithParam<bool> {
protected:
    FolderReplace::Options options() const { return {.tryExchange = GetParam()}; }
    test::TempDir dir;
    // Must stay below dir, whose path it uses: members are initialised in declaration order.
    // Nothing exists under this name until a test makes it.
    std::string target = dir.file("book-help");
};

TEST_P(FolderReplacement, ANewFolderTakesThePlaceOfTheOldOneWhole) {
    // The first round finds no target and the second replaces the folder the first one made.
    // old.html is written in the first only, so its absence at the end shows a replacement, not a
    // merge.
    for (const char* run : {"first", "second"}) {
        FolderReplace out(target, options());
        ASSERT_TRUE(out.begin());
        ASSERT_TRUE(out.writeFile("index.html", std::string(run) + " page"));
        if (std::string(run) == "first") {
            ASSERT_TRUE(out.writeFile("old.html", "only in the first"));
        }
        // Until the commit the target is untouched.
        EXPECT_EQ(fs::exists(target), std::string(run) == "second");
        ASSERT_TRUE(out.commit());
        EXPECT_EQ(ReadBytes(target + "/index.html"), std::string(run) + " page");
    }
    EXPECT_EQ(Names(target), (std::set<std::string>{"index.html"}));
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"book-help"}));
}

TEST_P(FolderReplacement, AnAbandonedReplacementLeavesTheOldFolderAndNoTrace) {
    fs::create_directory(target);
    WriteBytes(target + "/index.html", "old");
    {
        FolderReplace out(target, options());
        ASSERT_TRUE(out.begin());
        ASSERT_TRUE(out.writeFile("index.html", "new"));
        // A name that cannot be made: the write fails and names the file.
        EXPECT_FALSE(out.writeFile("no/such/folder.html", "x"));
        EXPECT_EQ(out.failedPath(), out.temporaryFolder() + "/no/such/folder.html");
    } // never committed
    EXPECT_EQ(ReadBytes(target + "/index.html"), "old");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"book-help"}));
}

TEST_P(FolderReplacement, AFileOrLinkAtTheTargetIsNeverReplaced) {
    WriteBytes(target, "a file of the user's");
    FolderReplace out(target, options());
    EXPECT_FALSE(out.begin());
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(ReadBytes(target), "a file of the user's");

    // A link made while the pages were written.
    fs::remove(target);
    // The target is free again, so begin succeeds; the link appears only afterwards, and so commit
    // has to look at the target for itself.
    FolderReplace late(target, options());
    ASSERT_TRUE(late.begin());
    ASSERT_TRUE(late.writeFile("index.html", "new"));
    fs::create_directory(dir.file("elsewhere"));
    fs::create_directory_symlink(dir.file("elsewhere"), target);
    EXPECT_FALSE(late.commit());
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderReplacement, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Exchange" : "TwoRenames"; });

} // namespace
} // namespace lfb
