// What lfb and lfbhc write, tried as another local user would attack it: links planted at every
// output name, a read-only notebook, a notebook that is a link, names at the file system's
// limit. Every output is a new regular file with the umask's mode; nothing is written through
// a planted link.
#include "NotebookBytes.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Each victim file starts with exactly this text, so a single byte written through a link shows up
// as a difference.
constexpr const char* kVictimText = "the victim's own file\n";

// Each test plants links with plant(), runs the programs, then calls expectLinksReplaced(), which
// goes through the names recorded in planted_. A name planted but not written by a program fails
// there too, because it is still a link.
class SafeWrites : public ::testing::Test {
protected:
    void SetUp() override {
        // With mask 022 a file created with mode 0666 ends up as 0644, the mode
        // expectLinksReplaced() looks for. The programs inherit the mask from this process; it is
        // process-wide, so TearDown puts the old one back.
        previousMask_ = ::umask(022);
        fs::create_directory(victims_);
    }
    void TearDown() override { ::umask(previousMask_); }

    test::ProgramResult lfb(std::vector<std::string> args) {
        return test::RunProgram(LFB_BINARY, {.args = std::move(args), .folder = folder()});
    }
    std::string folder() const { return tmp.path().string(); }
    std::string file(const std::string& name) const { return tmp.file(name); }

    // A link at `name` to a victim file of its own, which must stay as it is.
    void plant(const std::string& name) {
        const std::string victim = victims_ + "/" + name;
        WriteBytes(victim, kVictimText);
        // This throws if the name already exists, so a link has to be planted before any command
        // creates that output.
        fs::create_symlink(victim, file(name));
        planted_.push_back(name);
    }
    // Every planted name now holds a regular file of the umask's mode; no victim changed.
    void expectLinksReplaced() {
        for (const std::string& name : planted_) {
            EXPECT_EQ(ReadBytes(victims_ + "/" + name), kVictimText) << name;
            // symlink_status looks at the entry itself. Plain status would follow a surviving link
            // and report the victim, which is a regular file as well.
            const fs::file_status st = fs::symlink_status(file(name));
            EXPECT_EQ(st.type(), fs::file_type::regular) << name;
            EXPECT_EQ(st.permissions(), fs::perms(0644)) << name;
        }
    }

    test::TempDir tmp;
    // Initialised from tmp, so it must stay declared after it.
    std::string victims_ = tmp.file("victims");
    std::vector<std::string> planted_;
    mode_t previousMask_ = 0;
};

TEST_F(SafeWrites, NoOutputOfLfbOrLfbhcFollowsALinkPlantedAtItsName) {
    ASSERT_EQ(lfb({"add", "book.LFB", "Alpha", "/dev/null"}).status, 0);
    for (const char* name : {"book.RTF", "book.HPJ", "book.INC", "merged.TXT", "book.HLP"})
        plant(name);
    EXPECT_EQ(lfb({"help", "book.LFB", "--title", "T", "--header"}).status, 0);
    EXPECT_EQ(lfb({"merge", "--yes", "book.LFB", "merged.TXT", "--id", "#"}).status, 0);
    // The help command has to run first, since lfbhc takes the project file book.HPJ as its input.
    // This run sets no folder, hence the full path.
    const test::ProgramResult hc =
        test::RunProgram(LFBHC_BINARY, std::vector<std::string>{file("book.HPJ")});
    EXPECT_EQ(hc.status, 0) << hc.out;
#ifndef LFB_WITHOUT_PRINTING
    // Planted only where printing is built in; without the print command nothing would replace
    // this link and the final check would fail.
    plant("book.PDF");
    EXPECT_EQ(lfb({"print", "--yes", "book.LFB", "--pdf", "book.PDF"}).status, 0);
#endif
    expectLinksReplaced();
}

TEST_F(SafeWrites, ANotebookThatIsALinkIsSavedWhereItPoints) {
    fs::create_directory(file("real"));
    ASSERT_EQ(lfb({"add", "real/book.LFB", "Alpha", "/dev/null"}).status, 0);
    // A relative target is resolved from the folder that holds the link, not from the current
    // directory.
    fs::create_symlink("real/book.LFB", file("link.LFB"));
    ASSERT_EQ(lfb({"add", "link.LFB", "Beta", "/dev/null"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(file("link.LFB")));
    EXPECT_EQ(lfb({"list", "real/book.LFB"}).out, "Alpha\nBeta\n");
    EXPECT_TRUE(fs::exists(file("real/book.BAK"))) << "the backup is beside the real file";
    // Testing the link status also catches a dangling link.BAK, which a plain exists(path) would
    // report as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file("link.BAK"))));
}

TEST_F(SafeWrites, AReadOnlyNotebookIsNotReplaced) {
    ASSERT_EQ(lfb({"add", "book.LFB", "Alpha", "/dev/null"}).status, 0);
    const std::string before = ReadBytes(file("book.LFB"));
    // The folder stays writable, so renaming a new file over this one would succeed in spite of
    // its mode. The refusal has to come from looking at the notebook's own mode.
    fs::permissions(file("book.LFB"), fs::perms(0444));
    const test::ProgramResult r = lfb({"add", "book.LFB", "Beta", "/dev/null"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("Can not open LeafBooks file '" + std::string("book.LFB") + "' for writing !"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(ReadBytes(file("book.LFB")), before);
    EXPECT_EQ(fs::status(file("book.LFB")).permissions(), fs::perms(0444));
}

TEST_F(SafeWrites, NamesUpToTheFileSystemLimitSave) {
    // 255 is the usual limit for one name. A temporary name like those in the leftovers test below
    // adds two dots, a process id, a dash and twelve letters, at least 16 characters, so even 248
    // would become 264.
    for (const std::size_t length : {248u, 251u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".LFB";
        ASSERT_EQ(name.size(), length);
        EXPECT_EQ(lfb({"add", name, "Alpha", "/dev/null"}).status, 0) << length;
        // The first add has nothing to back up; this second one makes the backup that the count
        // below expects.
        EXPECT_EQ(lfb({"add", name, "Beta", "/dev/null"}).status, 0) << length;
        EXPECT_EQ(lfb({"list", name}).out, "Alpha\nBeta\n") << length;
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path()))
        ++entries;
    // The 1 is the victims folder, and three notebooks with a backup each make 6, so 7 entries in
    // all.
    EXPECT_EQ(entries, 1u + 3 * 2) << "each notebook and its backup, no temporary file";
}

// The id of a process that has ended.
pid_t GonePid() {
    const pid_t child = ::fork();
    // The child leaves through _exit so that it neither flushes output buffers copied from the
    // parent nor runs the test program's exit handlers.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait has reaped the child. Until then its id would still belong to a zombie process and
    // would count as existing.
    return child;
}

TEST_F(SafeWrites, LeftoversOfKilledRunsAreRemovedByTheNext) {
    ASSERT_EQ(lfb({"add", "book.LFB", "Alpha", "/dev/null"}).status, 0);
    const std::string temporary = file("tmp");
    fs::create_directory(temporary);
    // The test's own id stands for a running owner, as it surely outlives the command below.
    const std::string gone = std::to_string(GonePid()), alive = std::to_string(::getpid());
    // A killed run's private folder and its half-written notebook copy; a running one's.
    for (const std::string& owner : {gone, alive}) {
        // The private folder holds another folder, so removing it takes a recursive delete.
        fs::create_directories(temporary + "/lfb-" + owner + "-AbC123/NTWORKAA.AAA");
        WriteBytes(file(".book.LFB." + owner + "-abcdefghijkl"), "half a notebook");
    }
    // Run directly because lfb() sets no environment, and TMPDIR must name the folder where the
    // leftovers lie.
    const test::ProgramResult r =
        test::RunProgram(LFB_BINARY, {.args = {"add", "book.LFB", "Beta", "/dev/null"},
                                      .env = {{"TMPDIR", temporary}},
                                      .folder = folder()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(temporary + "/lfb-" + gone + "-AbC123"));
    EXPECT_FALSE(fs::exists(file(".book.LFB." + gone + "-abcdefghijkl")));
    EXPECT_TRUE(fs::exists(temporary + "/lfb-" + alive + "-AbC123")) << "its owner still runs";
    EXPECT_TRUE(fs::exists(file(".book.LFB." + alive + "-abcdefghijkl")));
    EXPECT_EQ(lfb({"list", "book.LFB"}).out, "Alpha\nBeta\n");
}

} // namespace
} // namespace lfb
