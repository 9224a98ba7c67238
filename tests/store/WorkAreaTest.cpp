#include "store/WorkArea.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace lfb {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WorkArea, UniqueNamesCountUpWithTheLastLetterFastest) {
    test::TempDir tmp;
    std::string a = tmp.file("NTWORKXXXXXX");
    ApplyUniqueName(a);
    EXPECT_EQ(fs::path(a).filename(), "NTWORKAA.AAA");
    fs::create_directory(a);
    for (const char* taken : {"NTWORKAA.AAB", "NTWORKAA.AAC"})
        fs::create_directory(tmp.file(taken));
    std::string b = tmp.file("NTWORKXXXXXX");
    ApplyUniqueName(b);
    EXPECT_EQ(fs::path(b).filename(), "NTWORKAA.AAD");
    std::string noTemplate = tmp.file("NTWORK");
    ApplyUniqueName(noTemplate);
    EXPECT_EQ(fs::path(noTemplate).filename(), "NTWORK");
}

TEST(WorkArea, TwoNotebooksGetTwoPrivateDirectories) {
    test::TempDir tmp;
    const auto first = MakeWorkDir();
    const auto second = MakeWorkDir();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(fs::path(*first).filename(), "NTWORKAA.AAA");
    EXPECT_EQ(fs::path(*second).filename(), "NTWORKAA.AAB");
    EXPECT_EQ(fs::path(*first).parent_path(), tmp.workAreas()) << "not the current directory";
    struct stat st;
    ASSERT_EQ(::stat(first->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(tmp.workAreas().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(WorkArea, MakeWorkDirFailsInAReadOnlyFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into a read-only folder";
    test::TempDir tmp;
    fs::create_directories(tmp.workAreas());
    fs::permissions(tmp.workAreas(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(MakeWorkDir());
    fs::permissions(tmp.workAreas(), fs::perms::owner_all);
}

TEST(WorkArea, NumberedNamesAreNeverReused) {
    Notebook book;
    book.workDir = "/w";
    EXPECT_EQ(NextWorkFileName(book), "/w/N0000000");
    EXPECT_EQ(NextWorkFileName(book), "/w/N0000001");
    book.fileCounter = kNumberedWorkFiles - 1;
    EXPECT_EQ(NextWorkFileName(book), "/w/N9999999");
    test::TempDir tmp;
    book.workDir = tmp.path().string();
    EXPECT_EQ(fs::path(NextWorkFileName(book)).filename(), "LFBOOKAA.AAA");
}

TEST(WorkArea, WorkFilesAreTextModeAndNeverEmpty) {
    test::TempDir tmp;
    ASSERT_TRUE(WriteWorkFile(tmp.file("e"), ""));
    EXPECT_EQ(Slurp(tmp.file("e")), " ");
    ASSERT_TRUE(WriteWorkFile(tmp.file("t"), "a\nb\n"));
    EXPECT_EQ(Slurp(tmp.file("t")), "a\r\nb\r\n");
}

TEST(WorkArea, RemovingTheAreaDeletesEveryFileAndTheDirectory) {
    test::TempDir tmp;
    Notebook book;
    book.workDir = *MakeWorkDir();
    for (const char* name : {"b", "a", "c"}) {
        const std::string path = NextWorkFileName(book);
        ASSERT_TRUE(WriteWorkFile(path, name));
        book.topics.AddTopic(name, path);
    }
    book.topics.AddTopic("never written", NextWorkFileName(book)); // no file: ignored
    RemoveWorkArea(book);
    EXPECT_EQ(book.topics.Count(), 0u);
    EXPECT_FALSE(fs::exists(book.workDir));
}

} // namespace
} // namespace lfb
