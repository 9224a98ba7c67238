// What a work area keeps for recovery, and how a later start finds, adopts or discards the
// areas of a program that is gone.
#include "recovery/OrphanedAreas.h"
#include "recovery/OwnerProcess.h"
#include "recovery/WorkAreaRecord.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include "LeftWorkArea.h"
#include "NotebookBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::GoneOwner;
using test::ReadBytes;
using test::SetOwner;
using test::WriteBytes;

// Each test begins with a recorded area that belongs to this running process. Tests that need an
// orphan replace the owner in the record with GoneOwner.
class Recovery : public ::testing::Test {
protected:
    // A work area of two topics, one of them with odd bytes in its name.
    void SetUp() override {
        book.workDir = *MakeWorkDir();
        // The second name has a percent sign, a tab, a byte that is not valid UTF-8 and a space at
        // the end, so a record that escapes or trims names wrongly is caught.
        for (const auto& [name, text] : {std::pair<std::string, std::string>{"Plain", "one\n"},
                                         {"50% off\tand \xE9t\xE9 % ", "two\n"}}) {
            // Asked for anew for each topic, after the one before was added. The odd name thus
            // gets N0000001, which the tests below count on.
            const std::string work = NextWorkFileName(book);
            ASSERT_TRUE(WriteWorkFile(work, text));
            ASSERT_TRUE(book.topics.AddTopic(name, work));
        }
        // The two flags differ, so a record that swapped them would show.
        book.topics.SetTopicFlags("Plain", {.wordWrap = 1, .autoIndent = 0});
        book.changed = true;
        ASSERT_TRUE(WriteWorkAreaRecord(book, tmp.file("My Notes.LFB")));
    }

    test::TempDir tmp;
    Notebook book;
};

TEST_F(Recovery, TheRecordNamesTheNotebookTheTopicsAndTheOwner) {
    const std::optional<WorkAreaRecord> record = ReadWorkAreaRecord(book.workDir);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->owner, OwnerToken());
    EXPECT_EQ(record->notebook, tmp.file("My Notes.LFB"));
    EXPECT_TRUE(record->changed);
    ASSERT_EQ(record->topics.size(), 2u);
    // Topics come sorted, not in the order they were added: '5' is 0x35 and comes before 'P',
    // 0x50.
    EXPECT_EQ(record->topics[0].name, "50% off\tand \xE9t\xE9 % ");
    EXPECT_EQ(record->topics[0].workFile, "N0000001");
    EXPECT_EQ(record->topics[1].name, "Plain");
    EXPECT_EQ(record->topics[1].wordWrap, 1);
    EXPECT_EQ(record->topics[1].autoIndent, 0);
}

TEST_F(Recovery, OnlyAnAreaWhoseOwnerIsGoneIsFound) {
    EXPECT_TRUE(FindOrphanedAreas().empty()) << "this process still owns it";
    SetOwner(book.workDir, GoneOwner());
    const std::vector<OrphanedArea> found = FindOrphanedAreas();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].workDir, book.workDir);
    // Changes and unsaved texts are told apart: the notebook was marked as changed, but no topic
    // has an unsaved text beside its work file.
    EXPECT_TRUE(found[0].hasChanges);
    EXPECT_EQ(found[0].unsavedTopics, 0);
}

TEST_F(Recovery, AdoptionBringsBackTopicsFlagsAndUnsavedText) {
    const std::string plain = *book.topics.WorkPathOf("Plain");
    // Stands for text typed into an editor before the program died. Adoption has to move it into
    // the work file, in place of "one\n" and with its CRLF kept, and remove the unsaved file.
    WriteBytes(UnsavedPathOf(plain), "typed, never saved\r\n");
    SetOwner(book.workDir, GoneOwner());
    const std::vector<OrphanedArea> found = FindOrphanedAreas();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].unsavedTopics, 1);

    Notebook adopted;
    ASSERT_TRUE(AdoptArea(found[0], adopted));
    EXPECT_EQ(adopted.topics.SortedNames(), book.topics.SortedNames());
    EXPECT_EQ(ReadBytes(*adopted.topics.WorkPathOf("Plain")), "typed, never saved\r\n");
    EXPECT_FALSE(fs::exists(UnsavedPathOf(plain)));
    EXPECT_EQ(adopted.topics.GetTopicFlags("Plain"), (TopicFlags{.wordWrap = 1, .autoIndent = 0}));
    EXPECT_TRUE(adopted.changed);
    // The adopted notebook goes on in the same directory. Its numbering must continue after
    // N0000001, or a new topic would overwrite a recovered text.
    EXPECT_EQ(NextWorkFileName(adopted), book.workDir + "/N0000002") << "no recorded file reused";
}

// Topics whose texts are still only in the notebook file are not listed in the record one by
// one: the notebook file holds them, and the record names the ones that are gone from it.
TEST_F(Recovery, TopicsStillInTheNotebookFileComeBackFromItWithoutTheGoneOnes) {
    const std::string notebook = tmp.file("Opened.LFB");
    // Four topics for four fates: removed, given a new text, given a new name and left as they
    // were.
    WriteBytes(notebook, test::NotebookBytes(kNotebookVersion)
                             .topic("Deleted", 0, 1, "d\n")
                             .topic("Edited", 0, 1, "before\n")
                             .topic("Renamed", 0, 1, "r\n")
                             .topic("Untouched", 1, 0, "u\n")
                             .str());
    Notebook opened;
    opened.workDir = *MakeWorkDir();
    ASSERT_TRUE(LoadNotebook(opened, notebook));
    opened.topics.RemoveTopic("Deleted");
    ASSERT_TRUE(opened.topics.RenameTopic("Renamed", "Now named"));
    ASSERT_TRUE(WriteWorkFile(*opened.topics.WorkPathOf("Edited"), "after\n"));
    ASSERT_TRUE(WriteWorkAreaRecord(opened, notebook));
    const std::optional<WorkAreaRecord> record = ReadWorkAreaRecord(opened.workDir);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->storedTopics);
    EXPECT_EQ(record->topics.size(), 2u) << "only the topics with work files";
    // A renamed topic counts as gone under its old name, because the file still holds it there.
    // Without that entry, adoption would bring back both "Renamed" and "Now named".
    EXPECT_EQ(record->gone, (std::vector<std::string>{"Deleted", "Renamed"}));

    SetOwner(opened.workDir, GoneOwner());
    std::vector<OrphanedArea> found;
    // Looks for this test's own area by its directory, whatever else is found.
    for (OrphanedArea& area : FindOrphanedAreas())
        if (area.workDir == opened.workDir)
            found.push_back(std::move(area));
    ASSERT_EQ(found.size(), 1u);
    Notebook adopted;
    ASSERT_TRUE(AdoptArea(found[0], adopted));
    EXPECT_EQ(adopted.topics.SortedNames(),
              (std::vector<std::string>{"Edited", "Now named", "Untouched"}));
    std::map<std::string, std::string> texts;
    for (const std::string& name : adopted.topics.SortedNames())
        texts[name] = ReadStoredText(*adopted.topics.WorkPathOf(name)).text;
    // "Edited" must read "after\n": a work file wins over the text in the notebook file. "Now
    // named" keeps the text that the file holds under the old name.
    EXPECT_EQ(texts, (std::map<std::string, std::string>{
                         {"Edited", "after\n"}, {"Now named", "r\n"}, {"Untouched", "u\n"}}));
    EXPECT_EQ(adopted.topics.GetTopicFlags("Untouched"), (TopicFlags{.wordWrap = 1, .autoIndent = 0}));
    // A second record of the adopted notebook still knows what is gone from the file.
    ASSERT_TRUE(WriteWorkAreaRecord(adopted, notebook));
    // The adopted notebook no longer has these topics, so it must carry the list over itself;
    // otherwise a second crash would bring them back.
    EXPECT_EQ(ReadWorkAreaRecord(adopted.workDir)->gone,
              (std::vector<std::string>{"Deleted", "Renamed"}));
    // The fixture's notebook names another area, so this one is removed here.
    RemoveWorkArea(adopted);
}

TEST_F(Recovery, ARecordReplacedAtAnyMomentStaysReadable) {
    // Writing it again and again, a reader never sees half a record.
    const pid_t writer = ::fork();
    // The child has to leave through _exit: returning would carry on with the test and its
    // teardown in a second process, on the same files.
    if (writer == 0) {
        for (int i = 0; i < 200; ++i)
            WriteWorkAreaRecord(book, tmp.file("My Notes.LFB"));
        ::_exit(0);
    }
    int readable = 0, reads = 0;
    // With WNOHANG, waitpid gives 0 while the writer runs, and its id once it has ended, which
    // also reaps it. The reads therefore overlap the writes.
    for (int status = 0; ::waitpid(writer, &status, WNOHANG) == 0; ++reads)
        readable += ReadWorkAreaRecord(book.workDir).has_value();
    EXPECT_EQ(readable, reads);
}

TEST_F(Recovery, DiscardRemovesTheWholeArea) {
    // An unsaved text lies in the area too, so removing only the recorded work files would not be
    // enough.
    WriteBytes(UnsavedPathOf(*book.topics.WorkPathOf("Plain")), "x");
    DiscardArea(book.workDir);
    EXPECT_FALSE(fs::exists(book.workDir));
    book.workDir.clear();
}

// Doubt counts as alive because the mistakes differ in cost: a leftover area merely stays, while
// one taken from a running program would pull its files away. A token is the process id and a
// start time, since the system gives ids out again.
TEST(OwnerProcess, ATokenThatCannotBeReadCountsAsAlive) {
    EXPECT_TRUE(OwnerAlive(OwnerToken()));
    EXPECT_FALSE(OwnerAlive(GoneOwner()));
    EXPECT_TRUE(OwnerAlive("garbage"));
    EXPECT_TRUE(OwnerAlive(""));
    // The id of a running process with another start time is not the owner any more.
    EXPECT_FALSE(OwnerAlive(std::to_string(::getpid()) + " 1"));
}

} // namespace
} // namespace lfb
