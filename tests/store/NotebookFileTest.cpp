#include "store/NotebookFile.h"
#include "fileio/PendingRemovals.h"

#include "ChildProcess.h"
#include "NotebookBytes.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "messages/Messages.h"
#include "store/WorkArea.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::NotebookBytes;
using test::ReadBytes;
using test::WriteBytes;

QWidget* const kOwner = reinterpret_cast<QWidget*>(0x1234);

// A notebook with its work directory in a private current directory.
class NotebookFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = MakeWorkDir();
        ASSERT_TRUE(dir);
        book.workDir = *dir;
        book.owner = kOwner;
    }
    void TearDown() override {
        if (IsBusy())
            EndBusy();
        RemoveWorkArea(book);
    }

    std::string file(const std::string& name) const { return tmp.file(name); }

    bool load(const std::string& bytes) {
        WriteBytes(file("X.LFB"), bytes);
        return LoadNotebook(book, file("X.LFB"));
    }

    // Adds a topic whose work file holds exactly `workBytes`.
    void addTopic(const std::string& name, const std::string& workBytes, TopicFlags flags = {}) {
        const std::string path = NextWorkFileName(book);
        ASSERT_TRUE(book.topics.AddTopic(name, path));
        book.topics.SetTopicFlags(name, flags);
        WriteBytes(path, workBytes);
    }

    std::string workBytesOf(const std::string& name) {
        const std::optional<std::string> path = book.topics.WorkPathOf(name);
        return path ? ReadBytes(*path) : "<no topic>";
    }

    // Every entry of the test's folder and of the work directory.
    std::set<std::string> entries() const {
        std::set<std::string> out;
        WaitForPendingRemovals();
        for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
            out.insert(fs::relative(e.path(), tmp.path()).string());
        return out;
    }

    test::TempDir tmp;
    test::ScriptedUi ui;
    Notebook book;
};

TEST_F(NotebookFileTest, TheVersionWordAloneIsAnEmptyNotebook) {
    ASSERT_TRUE(load("\x55\x23"));
    EXPECT_EQ(book.topics.Count(), 0u);
    EXPECT_FALSE(book.changed);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookFileTest, LoadsTopicsIntoNumberedWorkFilesInTextMode) {
    ASSERT_TRUE(load(NotebookBytes(kNotebookVersion)
                         .topic("Lines", 1, 0, "a\nb\n")
                         .topic("Empty", 0, 1, "")
                         .topic("Ends CR LF", 0, 1, "abc\r\n")
                         .str()));
    EXPECT_EQ(book.topics.Count(), 3u);
    EXPECT_EQ(fs::path(book.topics.WorkPathOf("lines").value()).filename(), "N0000000");
    EXPECT_EQ(fs::path(book.topics.WorkPathOf("EMPTY").value()).filename(), "N0000001");
    EXPECT_EQ(workBytesOf("Lines"), "a\r\nb\r\n");
    EXPECT_EQ(workBytesOf("Empty"), " ");
    EXPECT_EQ(workBytesOf("Ends CR LF"), "abc\r\r\n");
    const TopicFlags flags = book.topics.GetTopicFlags("Lines").value();
    EXPECT_EQ(flags.wordWrap, 1);
    EXPECT_EQ(flags.autoIndent, 0);
    EXPECT_FALSE(book.changed);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookFileTest, OlderVersionsAreConvertedAfterAYes) {
    struct Case {
        std::string bytes;
        int wordWrap;
        bool changed;
    } cases[] = {
        {NotebookBytes(kNotebookVersion9043).name("Old").word(2).raw("x\n").str(), 0, true},
        {NotebookBytes(kNotebookVersion9044).name("Old").word(1).word(2).raw("x\n").str(), 1,
         false},
    };
    for (const Case& c : cases) {
        DeleteAllWorkFiles(book);
        book.changed = false;
        ui.boxes.clear();
        ui.answers = {Answer::Yes};
        ASSERT_TRUE(load(c.bytes));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
        EXPECT_EQ(ui.boxes[0].text, LoadMessage(74));
        EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
        EXPECT_EQ(ui.boxes[0].owner, kOwner);
        const TopicFlags flags = book.topics.GetTopicFlags("old").value();
        EXPECT_EQ(flags.wordWrap, c.wordWrap);
        EXPECT_EQ(flags.autoIndent, 1);
        EXPECT_EQ(workBytesOf("Old"), "x\r\n");
        EXPECT_EQ(book.changed, c.changed);
    }
    // Saving the converted notebook writes the current version.
    ASSERT_TRUE(SaveNotebook(book, file("X.LFB")));
    EXPECT_EQ(ReadBytes(file("X.LFB")),
              NotebookBytes(kNotebookVersion).topic("Old", 1, 1, "x\n").str());
}

TEST_F(NotebookFileTest, AnyAnswerButYesRefusesAnOldFileSilently) {
    for (Answer a : {Answer::No, Answer::Cancel}) {
        ui.boxes.clear();
        ui.answers = {a};
        EXPECT_FALSE(load(NotebookBytes(kNotebookVersion9043).name("T").word(0).str()));
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(book.topics.Count(), 0u);
    }
}

TEST_F(NotebookFileTest, MalformedFilesGetTheirMessage) {
    const std::string path = file("X.LFB");
    const std::string corrupted = FormatCut(256, LoadMessage(76), path);
    const std::string notRecognized = FormatCut(256, LoadMessage(75), path);
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty file", "", notRecognized},
        {"one byte", "\x55", notRecognized},
        {"version 9047", NotebookBytes(9047).str(), notRecognized},
        {"name length 256",
         NotebookBytes(kNotebookVersion).word(256).raw(std::string(256, 'n')).str(), corrupted},
        {"name cut short", NotebookBytes(kNotebookVersion).word(5).raw("abc").str(), corrupted},
        {"NUL in a name", NotebookBytes(kNotebookVersion).name(std::string("a\0b", 3)).str(),
         corrupted},
        {"text length 40001",
         NotebookBytes(kNotebookVersion)
             .name("T")
             .word(0)
             .word(1)
             .word(40001)
             .raw(std::string(40001, 'x'))
             .str(),
         corrupted},
        {"text cut short",
         NotebookBytes(kNotebookVersion).name("T").word(0).word(1).word(10).raw("abc").str(),
         corrupted},
        {"names differing in case",
         NotebookBytes(kNotebookVersion).topic("Topic", 0, 1, "").topic("TOPIC", 0, 1, "").str(),
         FormatCut(256, LoadMessage(77), path)},
    };
    for (const Case& c : cases) {
        DeleteAllWorkFiles(book);
        ui.boxes.clear();
        EXPECT_FALSE(load(c.bytes)) << c.what;
        ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
        EXPECT_EQ(ui.boxes[0].text, c.message) << c.what;
        EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
        EXPECT_EQ(ui.boxes[0].style, box::Error);
        // Nothing but the notebook and numbered work files.
        for (const std::string& e : entries()) {
            const std::string name = fs::path(e).filename().string();
            EXPECT_TRUE(e == "X.LFB" || e == "NTWORKAA.AAA" ||
                        (fs::path(e).parent_path() == "NTWORKAA.AAA" && name[0] == 'N'))
                << c.what << ": " << e;
        }
    }
}

TEST_F(NotebookFileTest, AFileThatCannotBeOpenedGivesMessage26) {
    fs::create_directory(file("Dir.LFB"));
    // The box keeps the message as it is; the system's reason goes beside it (lfb prints it).
    for (const auto& [path, reason] : {std::pair{file("Missing.LFB"), "No such file or directory"},
                                       std::pair{file("Dir.LFB"), "Is a directory"}}) {
        ui.boxes.clear();
        EXPECT_FALSE(LoadNotebook(book, path));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, FormatCut(256, LoadMessage(26), "LeafBooks", path));
        EXPECT_EQ(ui.boxes[0].systemReason, reason);
    }
}

// Opening makes no work files: a topic gets one when it is first needed, and a work file that
// cannot be made or written is reported then.
TEST_F(NotebookFileTest, WorkFilesAreMadeWhenFirstNeededAndTheirFailuresReported) {
    const std::string bytes = NotebookBytes(kNotebookVersion)
                                  .topic("Big", 0, 1, std::string(29999, 'b') + "\n")
                                  .topic("Small", 0, 1, "s\n")
                                  .str();
    WriteBytes(file("X.LFB"), bytes);
    ASSERT_TRUE(LoadNotebook(book, file("X.LFB")));
    EXPECT_TRUE(fs::is_empty(book.workDir));
    EXPECT_EQ(book.topics.WorkPathOf("Small"), book.workDir + "/N0000000");
    EXPECT_EQ(ReadBytes(book.workDir + "/N0000000"), "s\r\n");
    // The work file of the second topic outgrows the file-size limit.
    EXPECT_EQ(test::RunInChild([&]() -> std::string {
                  test::LimitFileSize(20000);
                  if (book.topics.WorkPathOf("Big"))
                      return "the work file was reported as made";
                  const std::string expected =
                      FormatCut(256, LoadMessage(28), "Temporary", book.workDir + "/N0000001");
                  return ui.texts() == std::vector<std::string>{expected} ? "" : "unexpected boxes";
              }),
              "");
    EXPECT_FALSE(fs::exists(book.workDir + "/N0000001"));
    // Saving needs no work file: the texts come from the notebook file.
    ui.boxes.clear();
    ASSERT_TRUE(SaveNotebook(book, file("Y.LFB")));
    EXPECT_TRUE(ReadBytes(file("Y.LFB")) == bytes);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{});
    // No work directory to create the file in.
    fs::remove_all(book.workDir);
    EXPECT_FALSE(book.topics.WorkPathOf("Big"));
    EXPECT_TRUE(book.topics.Failed());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{LoadMessage(3)});
}

// After a save the texts still only in a notebook file are read from the file just written:
// the one they were read from may be replaced or gone, and saving over the same file again
// reads from the file it replaces.
TEST_F(NotebookFileTest, TextsNotYetInWorkFilesFollowTheSavedFile) {
    const std::string bytes = NotebookBytes(kNotebookVersion)
                                  .topic("a", 0, 1, "first\n")
                                  .topic("b", 1, 0, "second\r\nwith a CR\n")
                                  .topic("c", 0, 1, "third\n")
                                  .str();
    WriteBytes(file("X.LFB"), bytes);
    ASSERT_TRUE(LoadNotebook(book, file("X.LFB")));
    ASSERT_TRUE(SaveNotebook(book, file("Y.LFB")));
    const std::string saved = ReadBytes(file("Y.LFB"));
    WriteBytes(file("X.LFB"), std::string(bytes.size(), 'x'));
    fs::remove(file("X.LFB"));
    ASSERT_TRUE(SaveNotebook(book, file("Y.LFB")));
    EXPECT_TRUE(ReadBytes(file("Y.LFB")) == saved);
    ASSERT_TRUE(SaveNotebook(book, file("Y.LFB")));
    EXPECT_TRUE(ReadBytes(file("Y.LFB")) == saved);
    EXPECT_EQ(ReadStoredText(*book.topics.WorkPathOf("c")).text, "third\n");
    EXPECT_EQ(ReadStoredText(*book.topics.WorkPathOf("b")).text, "second\nwith a CR\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookFileTest, BoxesAreShownOutsideTheBusyState) {
    BeginBusy();
    const int before = ui.busyCursorChanges;
    EXPECT_FALSE(load(NotebookBytes(9047).str()));
    // Ended for the box, resumed afterwards.
    EXPECT_EQ(ui.busyCursorChanges, before + 2);
    EXPECT_TRUE(IsBusy());
    EndBusy();
    const int idle = ui.busyCursorChanges;
    EXPECT_FALSE(load(NotebookBytes(9047).str()));
    EXPECT_EQ(ui.busyCursorChanges, idle);
    EXPECT_FALSE(IsBusy());
}

// The format leaves open what a file ending inside a record's settings means: the missing
// settings keep their defaults (word wrap 0, auto indent 1) and the text is empty.
TEST_F(NotebookFileTest, AFileEndingInsideTheSettingsKeepsTheDefaults) {
    struct Case {
        const char* what;
        std::string bytes;
        int wordWrap, autoIndent;
    } cases[] = {
        {"after the name", NotebookBytes(kNotebookVersion).name("Last").str(), 0, 1},
        {"inside word wrap", NotebookBytes(kNotebookVersion).name("Last").raw("\x01").str(), 0, 1},
        {"after word wrap", NotebookBytes(kNotebookVersion).name("Last").word(1).str(), 1, 1},
        {"inside the text length",
         NotebookBytes(kNotebookVersion).name("Last").word(1).word(0).raw("\x05").str(), 1, 0},
    };
    for (const Case& c : cases) {
        DeleteAllWorkFiles(book);
        ASSERT_TRUE(load(c.bytes)) << c.what;
        const TopicFlags flags = book.topics.GetTopicFlags("Last").value();
        EXPECT_EQ(flags.wordWrap, c.wordWrap) << c.what;
        EXPECT_EQ(flags.autoIndent, c.autoIndent) << c.what;
        EXPECT_EQ(workBytesOf("Last"), " ") << c.what;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookFileTest, SavesInNameOrderWithLineEndsCompleted) {
    addTopic("zebra", "no line end");
    addTopic("Beta", "ends\r\nwith LF\r\n", {.wordWrap = 1, .autoIndent = 0});
    addTopic("alpha", "three\x1A"
                      "after");
    addTopic("Abc", "x\r\r\n");
    ASSERT_TRUE(SaveNotebook(book, file("X.LFB")));
    EXPECT_EQ(ReadBytes(file("X.LFB")), NotebookBytes(kNotebookVersion)
                                            .topic("Abc", 0, 1, "x\n")
                                            .topic("alpha", 0, 1, "three\r\n")
                                            .topic("Beta", 1, 0, "ends\nwith LF\n")
                                            .topic("zebra", 0, 1, "no line end\r\n")
                                            .str());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookFileTest, ALoadedNotebookSavesBackAsItWas) {
    const std::string original = NotebookBytes(kNotebookVersion)
                                     .topic("A", 1, 1, "first\nsecond\n")
                                     .topic("b", 0, 0, "")
                                     .topic(std::string(255, '\xE9'), 1, 0, "accented\n")
                                     .str();
    ASSERT_TRUE(load(original));
    ASSERT_TRUE(SaveNotebook(book, file("Y.LFB")));
    // An empty text comes back as the single space of its work file, with its line end.
    EXPECT_EQ(ReadBytes(file("Y.LFB")), NotebookBytes(kNotebookVersion)
                                            .topic("A", 1, 1, "first\nsecond\n")
                                            .topic("b", 0, 0, " \r\n")
                                            .topic(std::string(255, '\xE9'), 1, 0, "accented\n")
                                            .str());
}

TEST_F(NotebookFileTest, AMissingWorkFileIsStoredEmptyWithAWarning) {
    const std::string longName(45, 'L');
    addTopic(longName, "gone\n");
    addTopic("Kept", "kept\n");
    fs::remove(book.topics.WorkPathOf(longName).value());
    BeginBusy();
    ASSERT_TRUE(SaveNotebook(book, file("X.LFB")));
    EXPECT_TRUE(IsBusy());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, FormatCut(256, LoadMessage(64), std::string(40, 'L') + "..."));
    EXPECT_EQ(ReadBytes(file("X.LFB")), NotebookBytes(kNotebookVersion)
                                            .topic("Kept", 0, 1, "kept\n")
                                            .topic(longName, 0, 1, "")
                                            .str());
}

// A work file changed outside the program can hold more than a record takes: the stored text
// is cut to 40000 bytes and still ends with a line end.
TEST_F(NotebookFileTest, AnOverlongWorkFileIsCutToTheLimit) {
    const std::size_t limit = kMaxTopicTextLength;
    struct Case {
        const char* what;
        std::string work;
        std::string stored;
    } cases[] = {
        // Cut to the limit; no room is made for a line end by dropping text.
        {"no line end", std::string(limit + 5, 'x'), std::string(limit, 'x')},
        {"line end at the limit", std::string(limit - 1, 'x') + "\n" + "rest",
         std::string(limit - 1, 'x') + "\n"},
        {"one byte short, no line end", std::string(limit - 1, 'x'),
         std::string(limit - 1, 'x') + "\n"},
        {"two bytes short, no line end", std::string(limit - 2, 'x'),
         std::string(limit - 2, 'x') + "\r\n"},
        {"exactly the limit, no line end", std::string(limit, 'x'), std::string(limit, 'x')},
        {"exactly the limit with LF", std::string(limit - 1, 'x') + "\n",
         std::string(limit - 1, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        DeleteAllWorkFiles(book);
        addTopic("T", c.work);
        ASSERT_TRUE(SaveNotebook(book, file("X.LFB"))) << c.what;
        EXPECT_EQ(ReadBytes(file("X.LFB")),
                  NotebookBytes(kNotebookVersion).topic("T", 0, 1, c.stored).str())
            << c.what;
    }
}

TEST_F(NotebookFileTest, AStoredTextAtTheLimitWithoutLineEndSurvivesLoadAndSave) {
    const std::string stored = NotebookBytes(kNotebookVersion)
                                   .topic("T", 0, 1, std::string(kMaxTopicTextLength, 'x'))
                                   .str();
    ASSERT_TRUE(load(stored));
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(SaveNotebook(book, file("X.LFB")));
        EXPECT_TRUE(ReadBytes(file("X.LFB")) == stored) << "save " << save;
    }
}

TEST_F(NotebookFileTest, SavingKeepsThePreviousFileAsTheBackup) {
    WriteBytes(file("X.BAK"), "older backup");
    WriteBytes(file("X.LFB"), "previous notebook");
    fs::permissions(file("X.LFB"), fs::perms(0640));
    addTopic("T", "new\n");
    ASSERT_TRUE(SaveNotebook(book, file("X.LFB")));
    EXPECT_EQ(ReadBytes(file("X.BAK")), "previous notebook");
    EXPECT_EQ(ReadBytes(file("X.LFB")),
              NotebookBytes(kNotebookVersion).topic("T", 0, 1, "new\n").str());
    EXPECT_EQ(fs::status(file("X.LFB")).permissions(), fs::perms(0640));
    // A new notebook has no backup; nothing else is left in the folder.
    ASSERT_TRUE(SaveNotebook(book, file("New.lfb")));
    EXPECT_FALSE(fs::exists(file("New.bak")));
    EXPECT_FALSE(fs::exists(file("New.BAK")));
    EXPECT_EQ(entries(), (std::set<std::string>{"X.LFB", "X.BAK", "New.lfb"}));
}

TEST_F(NotebookFileTest, AFolderNamedLikeTheBackupIsNamedInTheReport) {
    WriteBytes(file("X.LFB"), "previous notebook");
    fs::create_directories(file("X.BAK/inside"));
    addTopic("T", "new\n");
    EXPECT_FALSE(SaveNotebook(book, file("X.LFB")));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "The backup " + file("X.BAK") + " cannot be replaced, so " + file("X.LFB") +
                  " was not written.\nMove or rename the backup, then try again.");
    EXPECT_EQ(ReadBytes(file("X.LFB")), "previous notebook");
    EXPECT_EQ(entries(), (std::set<std::string>{"X.LFB", "X.BAK", "X.BAK/inside"}));
    // Once the folder is out of the way the save goes through.
    fs::remove_all(file("X.BAK"));
    EXPECT_TRUE(SaveNotebook(book, file("X.LFB")));
    EXPECT_EQ(ReadBytes(file("X.BAK")), "previous notebook");
}

TEST_F(NotebookFileTest, AFileThatCannotBeCreatedGivesMessage27) {
    addTopic("T", "x\n");
    const std::string path = file("no folder/X.LFB");
    EXPECT_FALSE(SaveNotebook(book, path));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, FormatCut(256, LoadMessage(27), "LeafBooks", path));
}

// A save that fails part-way leaves the notebook and its backup as they were, removes its
// temporary file and reports message 28 once.
class SaveFaultTest : public NotebookFileTest {
protected:
    void SetUp() override {
        NotebookFileTest::SetUp();
        for (int i = 0; i < 50; ++i)
            addTopic("Topic " + std::to_string(i), std::string(4000, 'a' + i % 26) + "\r\n");
    }

    std::string saveFailsLeavingAll(const fs::path& dir) {
        const std::string path = (dir / "X.LFB").string();
        const std::string before = ReadBytes(path);
        const std::string backupBefore = ReadBytes((dir / "X.BAK").string());
        WaitForPendingRemovals();
        const std::size_t entriesBefore = std::distance(fs::directory_iterator(dir), {});
        ui.boxes.clear();
        if (SaveNotebook(book, path))
            return "the save was reported as done";
        if (ui.texts() !=
            std::vector<std::string>{FormatCut(256, LoadMessage(28), "LeafBooks", path)})
            return "unexpected boxes";
        if (ReadBytes(path) != before || ReadBytes((dir / "X.BAK").string()) != backupBefore)
            return "the notebook or its backup changed";
        WaitForPendingRemovals();
        if (static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})) !=
            entriesBefore)
            return "files were left behind";
        return {};
    }
};

TEST_F(SaveFaultTest, AFileSizeLimitLeavesTheNotebookAndItsBackup) {
    const std::string old = NotebookBytes(kNotebookVersion).topic("Old", 0, 1, "old\n").str();
    WriteBytes(file("X.LFB"), old);
    WriteBytes(file("X.BAK"), "older");
    EXPECT_EQ(test::RunInChild([&] {
                  test::LimitFileSize(100000);
                  return saveFailsLeavingAll(tmp.path());
              }),
              "");
    EXPECT_EQ(ReadBytes(file("X.LFB")), old);
}

TEST_F(SaveFaultTest, AFullDiskLeavesTheNotebookAndItsBackup) {
    const fs::path disk = tmp.path() / "disk";
    fs::create_directory(disk);
    const std::string result = test::RunInChild([&]() -> std::string {
        if (std::string why = test::MountSmallDisk(disk.string(), 128 * 1024); !why.empty())
            return test::kSkipPrefix + why;
        WriteBytes(
            (disk / "X.LFB").string(),
            NotebookBytes(kNotebookVersion).topic("Old", 0, 1, std::string(30000, 'o')).str());
        WriteBytes((disk / "X.BAK").string(), "older");
        return saveFailsLeavingAll(disk);
    });
    if (result.starts_with(test::kSkipPrefix))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
}

} // namespace
} // namespace lfb
