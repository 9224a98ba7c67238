#include "store/ImportMerge.h"
#include "fileio/PendingRemovals.h"

#include "ChildProcess.h"
#include "NotebookBytes.h"
#include "FileSizeLimit.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "fileio/SafeReplace.h"
#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    WaitForPendingRemovals();
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void AddTopic(Notebook& b, const std::string& name, const std::string& text) {
    const std::string path = NextWorkFileName(b);
    ASSERT_TRUE(b.topics.AddTopic(name, path));
    ASSERT_TRUE(WriteWorkFile(path, text));
}

std::string TextOf(Notebook& b, const std::string& name) {
    const std::optional<std::string> path = b.topics.WorkPathOf(name);
    std::string text;
    if (!path || !ReadTextFile(*path, text))
        return "<no topic " + name + ">";
    return text;
}

// Records, for every box, whether the busy state was on while it was shown.
class BusyAtBoxes final : public Ui {
public:
    explicit BusyAtBoxes(Ui& inner) : inner_(inner), previous_(installUi(this)) {}
    ~BusyAtBoxes() override { installUi(previous_); }
    std::vector<bool> busy;

    Answer messageBox(QWidget* owner, const std::string& title, const std::string& text,
                      unsigned style) override {
        busy.push_back(IsBusy());
        return inner_.messageBox(owner, title, text, style);
    }
    std::optional<std::string> chooseFile(const FileRequest& r) override {
        return inner_.chooseFile(r);
    }
    std::optional<std::string> inputLine(QWidget* o, const std::string& t, const std::string& p,
                                         const std::string& i, int l) override {
        return inner_.inputLine(o, t, p, i, l);
    }
    int runDialog(QDialog* d) override { return inner_.runDialog(d); }
    void setBusyCursor(bool b) override { inner_.setBusyCursor(b); }
    void enableFrame(bool e) override { inner_.enableFrame(e); }
    void flushPaints(QWidget* w) override { inner_.flushPaints(w); }

private:
    Ui& inner_;
    Ui* previous_;
};

class ImportMergeTest : public ::testing::Test {
protected:
    ImportMergeTest() { Prepare(book, "work"); }
    ~ImportMergeTest() override { EndBusy(); }

    void Prepare(Notebook& b, const std::string& dir) {
        b.workDir = tmp.file(dir);
        fs::create_directory(b.workDir);
        b.owner = reinterpret_cast<QWidget*>(&b);
        b.onTopicAdded = [this](const std::string& name) { added.push_back(name); };
    }

    // An import input holding `bytes` exactly.
    std::string Input(const std::string& bytes) {
        const std::string path = tmp.file("in.txt");
        Put(path, bytes);
        return path;
    }

    test::TempDir tmp;
    test::ScriptedUi ui;
    BusyAtBoxes watch{ui};
    Notebook book;
    std::vector<std::string> added;
};

// ---- merge ----------------------------------------------------------------------------

TEST_F(ImportMergeTest, MergeWritesTopicsInNameOrderWithCrLf) {
    AddTopic(book, "B", "b text\n");
    AddTopic(book, "a", "a1\na2"); // no line end at the end: one is added
    AddTopic(book, "D", "");       // an empty topic is one space
    const std::string out = tmp.file("out.txt");
    ASSERT_TRUE(MergeTopics(book, out, "#T"));
    EXPECT_EQ(Bytes(out), "#T\r\na\r\na1\r\na2\r\n"
                          "#T\r\nB\r\nb text\r\n"
                          "#T\r\nD\r\n \r\n");
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(ImportMergeTest, MergeUsesAnEmptyIdentifyingLineAsGivenAndCopiesLongLinesWhole) {
    const std::string longLine(1000, 'x');
    AddTopic(book, "Only", longLine + "\n");
    const std::string out = tmp.file("out.txt");
    ASSERT_TRUE(MergeTopics(book, out, ""));
    EXPECT_EQ(Bytes(out), "\r\nOnly\r\n" + longLine + "\r\n");
}

TEST_F(ImportMergeTest, MergeCopiesWorkFilesAsTextModeReadsThem) {
    const std::string big = [] {
        std::string t;
        while (t.size() < 70000)
            t += "a line of a topic larger than one copy block\r\n";
        return t;
    }();
    struct Case {
        const char* what;
        std::string workFile, merged;
    } cases[] = {
        {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"no final line end", "a\r\nb", "a\r\nb\r\n"},
        {"bare LF", "a\nb\r\n", "a\r\nb\r\n"},
        {"lone CR", "a\rb\r\r\nc\r", "ab\r\nc\r\n"},
        {"Ctrl-Z ends the text",
         "a\r\nb\x1A"
         "c\r\n",
         "a\r\nb\r\n"},
        {"empty file", "", ""},
        {"larger than a block", big, big},
        {"larger than a block, bare LF", big + "x\n", big + "x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Notebook b;
        Prepare(b, "w" + std::to_string(&c - cases));
        AddTopic(b, "T", "");
        Put(b.topics.WorkPathOf("T").value(), c.workFile);
        const std::string out = tmp.file("out.txt");
        ASSERT_TRUE(MergeTopics(b, out, "#T"));
        EXPECT_EQ(Bytes(out), "#T\r\nT\r\n" + c.merged);
    }
}

TEST_F(ImportMergeTest, MergeOverAnExistingFileKeepsItAsBak) {
    // X.BAK is also the backup of a notebook X.LFB in the same folder; it is replaced.
    const fs::path out = tmp.file("X.TXT");
    Put(out, "old merge\r\n");
    Put(tmp.file("X.BAK"), "notebook backup");
    AddTopic(book, "T", "text\n");
    ASSERT_TRUE(MergeTopics(book, out.string(), "#T"));
    EXPECT_EQ(Bytes(out), "#T\r\nT\r\ntext\r\n");
    EXPECT_EQ(Bytes(tmp.file("X.BAK")), "old merge\r\n");
    EXPECT_THAT(Listing(tmp.path()), ElementsAre("X.BAK", "X.TXT", "work"));
}

TEST_F(ImportMergeTest, AFolderNamedLikeTheBackupIsNamedInTheReport) {
    const fs::path out = tmp.file("X.TXT");
    Put(out, "old merge\r\n");
    fs::create_directory(tmp.file("X.BAK"));
    AddTopic(book, "T", "text\n");
    EXPECT_FALSE(MergeTopics(book, out.string(), "#T"));
    EXPECT_THAT(ui.texts(), ElementsAre(FormatCut(256, kBackupNotReplacedMessage, tmp.file("X.BAK"),
                                                  out.string())));
    EXPECT_EQ(Bytes(out), "old merge\r\n");
    EXPECT_THAT(Listing(tmp.path()), ElementsAre("X.BAK", "X.TXT", "work"));
}

TEST_F(ImportMergeTest, ANameWithALineEndIsRefusedBeforeAnythingIsWritten) {
    const fs::path out = tmp.file("X.TXT");
    Put(out, "old merge\r\n");
    AddTopic(book, "Fine", "text\n");
    AddTopic(book, "Made\nlong ago", "text\n");
    EXPECT_FALSE(MergeTopics(book, out.string(), "#T"));
    EXPECT_THAT(ui.texts(), ElementsAre("Topic 'Made\\nlong ago' has a line end in its name, "
                                        "which the merged file cannot hold.\nRename the topic, "
                                        "then merge again."));
    EXPECT_EQ(Bytes(out), "old merge\r\n");
    EXPECT_THAT(Listing(tmp.path()), ElementsAre("X.TXT", "work"));
}

TEST_F(ImportMergeTest, MergeToANewFileLeavesAnUnrelatedBakAlone) {
    Put(tmp.file("X.BAK"), "notebook backup");
    AddTopic(book, "T", "text\n");
    ASSERT_TRUE(MergeTopics(book, tmp.file("X.TXT"), "#T"));
    EXPECT_EQ(Bytes(tmp.file("X.BAK")), "notebook backup");
}

TEST_F(ImportMergeTest, MissingWorkFileIsReportedInTheBoxAndInTheFile) {
    const std::string longName(45, 'L');
    AddTopic(book, "Gone", "never read\n");
    AddTopic(book, longName, "x\n");
    AddTopic(book, "Kept", "kept\n");
    fs::remove(book.topics.WorkPathOf("Gone").value());
    fs::remove(book.topics.WorkPathOf(longName).value());
    const std::string out = tmp.file("out.txt");
    BeginBusy(); // as the merge command calls it
    ASSERT_TRUE(MergeTopics(book, out, "#T"));
    EXPECT_TRUE(IsBusy()) << "the busy state resumes after each box";
    const std::string shortName = std::string(40, 'L') + "...";
    EXPECT_EQ(Bytes(out), "#T\r\nGone\r\n***Warning*** Topic 'Gone' not found ! continuing.\r\n"
                          "#T\r\nKept\r\nkept\r\n"
                          "#T\r\n" +
                              longName + "\r\n***Warning*** Topic '" + shortName +
                              "' not found ! continuing.\r\n");
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "***Warning*** Topic 'Gone' not found ! continuing.\n");
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    EXPECT_EQ(ui.boxes[1].text,
              "***Warning*** Topic '" + shortName + "' not found ! continuing.\n");
    EXPECT_THAT(watch.busy, ElementsAre(false, false));
}

TEST_F(ImportMergeTest, MergeThatCannotCreateItsFileSaysSo) {
    AddTopic(book, "T", "text\n");
    const std::string out = tmp.file("no/such/folder/X.TXT");
    EXPECT_FALSE(MergeTopics(book, out, "#T"));
    EXPECT_THAT(ui.texts(), ElementsAre("Can not open TXT file '" + out + "' for writing !"));
}

// A notebook whose merged text is far bigger than the room the fault tests leave for it.
void FillWithLargeTopics(Notebook& b) {
    const std::string line = std::string(999, 'y') + "\n";
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += line;
    for (int i = 0; i < 4; ++i)
        AddTopic(b, "T" + std::to_string(i), text);
}

// In a child process: a merge that cannot be written out must report message 28 and leave
// `dir` exactly as it was. Empty when it did; else what went wrong.
std::string MergeFailsLeavingAll(Notebook& b, test::ScriptedUi& ui, const fs::path& dir) {
    const auto before = Listing(dir);
    const fs::path out = dir / "X.TXT", bak = dir / "X.BAK";
    const std::string oldOut = fs::exists(out) ? Bytes(out) : "<none>";
    const std::string oldBak = fs::exists(bak) ? Bytes(bak) : "<none>";
    if (MergeTopics(b, out.string(), "#T"))
        return "the merge succeeded";
    const std::string message = "Error occurred when writing to TXT file : " + out.string();
    if (ui.texts() != std::vector<std::string>{message})
        return "boxes: " + ::testing::PrintToString(ui.texts());
    if ((fs::exists(out) ? Bytes(out) : "<none>") != oldOut)
        return "the old output changed";
    if ((fs::exists(bak) ? Bytes(bak) : "<none>") != oldBak)
        return "its .BAK changed";
    if (Listing(dir) != before)
        return "files left behind: " + ::testing::PrintToString(Listing(dir));
    return {};
}

TEST_F(ImportMergeTest, FailedMergeWriteLeavesTheOldFileAndItsBak) {
    FillWithLargeTopics(book); // 400 KB of text for files of at most 16 KB
    for (const bool hadOld : {true, false}) {
        SCOPED_TRACE(hadOld ? "over an old file" : "to a new file");
        fs::remove(tmp.file("X.TXT"));
        if (hadOld)
            Put(tmp.file("X.TXT"), "old merge\r\n");
        Put(tmp.file("X.BAK"), "older");
        EXPECT_EQ(test::RunInChild([&] {
                      test::LimitFileSize(16384);
                      return MergeFailsLeavingAll(book, ui, tmp.path());
                  }),
                  "");
    }
}

TEST_F(ImportMergeTest, MergeOntoAFullDiskLeavesTheOldFileAndItsBak) {
    FillWithLargeTopics(book); // 400 KB of text for a 64 KB disk
    const fs::path disk = tmp.file("disk");
    fs::create_directory(disk);
    const std::string result = test::RunInChild([&]() -> std::string {
        if (std::string why = test::MountSmallDisk(disk.string(), 64 * 1024); !why.empty())
            return test::kSkipPrefix + why;
        Put(disk / "X.TXT", "old merge\r\n");
        Put(disk / "X.BAK", "older");
        return MergeFailsLeavingAll(book, ui, disk);
    });
    if (result.starts_with(test::kSkipPrefix))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
}

// ---- import ---------------------------------------------------------------------------

TEST_F(ImportMergeTest, MergeThenImportRecreatesTheTopics) {
    const std::string longLine = std::string(600, 'z') + "\n";
    AddTopic(book, "Plain", "one\ntwo\n");
    AddTopic(book, "empty", "");
    AddTopic(book, " Leading blank", "no line end");
    AddTopic(book, "Accents \xC9\xE9", "caf\xE9\n\n\nblank lines kept\n");
    AddTopic(book, "Long", longLine + "after\n");
    const std::string merged = tmp.file("m.txt");
    ASSERT_TRUE(MergeTopics(book, merged, "#T"));

    Notebook fresh;
    Prepare(fresh, "work2");
    ASSERT_TRUE(ImportTopics(fresh, merged, "#T"));
    EXPECT_EQ(fresh.topics.SortedNames(), book.topics.SortedNames());
    EXPECT_EQ(TextOf(fresh, "Plain"), "one\ntwo\n");
    EXPECT_EQ(TextOf(fresh, "empty"), " \n"); // the line holding one space
    EXPECT_EQ(TextOf(fresh, " Leading blank"), "no line end\n");
    EXPECT_EQ(TextOf(fresh, "Accents \xC9\xE9"), "caf\xE9\n\n\nblank lines kept\n");
    EXPECT_EQ(TextOf(fresh, "Long"), longLine + "after\n");
    EXPECT_EQ(Bytes(fresh.topics.WorkPathOf("Plain").value()), "one\r\ntwo\r\n");
    EXPECT_THAT(added, ElementsAre(" Leading blank", "Accents \xC9\xE9", "empty", "Long", "Plain"));
    EXPECT_TRUE(fresh.changed);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(ImportMergeTest, IdentifyingLinesAreCaseSensitivePrefixes) {
    const std::string in = Input("preamble\r\n"
                                 "#Topics and more\r\nFirst\r\nbody\r\n#t\r\n #T\r\n"
                                 "#T\r\nSecond\r\n");
    ASSERT_TRUE(ImportTopics(book, in, "#T"));
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre("First", "Second"));
    EXPECT_EQ(TextOf(book, "First"), "body\n#t\n #T\n");
}

TEST_F(ImportMergeTest, LinesAreReadInPiecesOf254) {
    // A name line longer than a piece: the rest of it is the first text line.
    const std::string longName(300, 'N');
    const std::string in = Input("#T\n" + longName + "\ntext\n");
    ASSERT_TRUE(ImportTopics(book, in, "#T"));
    const std::string name(254, 'N');
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre(name));
    EXPECT_EQ(TextOf(book, name), std::string(46, 'N') + "\ntext\n");
}

TEST_F(ImportMergeTest, TheLastNameWithoutLineEndIsTakenWhole) {
    ASSERT_TRUE(ImportTopics(book, Input("#T\nFirst\nx\n#T\nLast"), "#T"));
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre("First", "Last"));
    EXPECT_EQ(Bytes(book.topics.WorkPathOf("Last").value()), " ");
}

TEST_F(ImportMergeTest, AnIdentifyingLineAtTheEndEndsTheImportNormally) {
    ASSERT_TRUE(ImportTopics(book, Input("intro\n#T\n"), "#T"));
    EXPECT_EQ(book.topics.Count(), 0u);
    EXPECT_FALSE(book.changed);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(ImportMergeTest, FilesWithoutTopicsOrUnreadableAreRefused) {
    const std::string in = tmp.file("in.txt");
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string message;
    } cases[] = {
        {"empty file", [&] { Put(in, ""); }, "File '" + in + "' has no topics."},
        {"only Ctrl-Z", [&] { Put(in, "\x1A#T\nA\n"); }, "File '" + in + "' has no topics."},
        {"no identifying line", [&] { Put(in, "#t\nA\n# T\n"); },
         "File '" + in + "' has no topics."},
        {"missing file", [&] { fs::remove_all(in); },
         "Error occurred when opening TXT file : " + in},
        {"a folder", [&] { fs::create_directory(in); },
         "Error occurred when opening TXT file : " + in},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(in);
        c.make();
        ui.boxes.clear();
        watch.busy.clear();
        EXPECT_FALSE(ImportTopics(book, in, "#T"));
        EXPECT_THAT(ui.texts(), ElementsAre(c.message));
        EXPECT_EQ(ui.boxes[0].style, box::Error);
        EXPECT_THAT(watch.busy, ElementsAre(false));
        EXPECT_FALSE(IsBusy());
    }
    EXPECT_EQ(book.topics.Count(), 0u);
}

TEST_F(ImportMergeTest, NonTextBytesAreRefusedOnlyBeforeTheFirstTopic) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"0xE9 on the second line", "intro\n\xE9t\xE9\n#T\nA\ntext\n", false},
        {"0xE9 on the identifying line", "intro\n#T \xE9\nA\ntext\n", false},
        {"0x80 well before the topic", "intro\nx\n\x80\ny\n#T\nA\n", false},
        {"0xE9 on the first line", "\xE9t\xE9\n#T\nA\ntext\n", true},
        {"0xE9 in a topic's text", "intro\n#T\nA\ncaf\xE9\n", true},
        {"0xE9 in a name", "#T\ncaf\xE9\ntext\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Notebook b;
        Prepare(b, "w" + std::to_string(&c - cases));
        ui.boxes.clear();
        const std::string in = Input(c.bytes);
        EXPECT_EQ(ImportTopics(b, in, "#T"), c.accepted);
        if (c.accepted)
            EXPECT_THAT(ui.boxes, IsEmpty());
        else
            EXPECT_THAT(ui.texts(), ElementsAre("File '" + in + "' is not a text file."));
        EXPECT_EQ(b.topics.Count(), c.accepted ? 1u : 0u);
        EXPECT_FALSE(IsBusy());
    }
}

TEST_F(ImportMergeTest, ATopicOf32767BytesStopsTheImport) {
    // The size is the work file's, where each line end takes two bytes (CR LF): lines that
    // take 100 bytes there are 98 letters and a line end.
    const std::string line = std::string(98, 't') + "\n";
    auto textOf = [&](std::size_t workFileBytes) {
        std::string t;
        std::size_t size = 0;
        for (; size + 100 <= workFileBytes; size += 100)
            t += line;
        return t + std::string(workFileBytes - size - 2, 'u') + "\n";
    };
    const std::string fits = textOf(kImportedTopicLimit - 1);
    const std::string in = Input("#T\nSmall\nsmall\n#T\nFits\n" + fits + "#T\nBig\n" +
                                 textOf(kImportedTopicLimit) + "#T\nAfter\nafter\n");
    EXPECT_FALSE(ImportTopics(book, in, "#T"));
    EXPECT_THAT(ui.texts(), ElementsAre("Topic 'Big' size is more than 32767. Can not continue !"));
    EXPECT_THAT(watch.busy, ElementsAre(false));
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre("Fits", "Small"));
    EXPECT_EQ(TextOf(book, "Fits"), fits);
    EXPECT_THAT(added, ElementsAre("Small", "Fits"));
    EXPECT_TRUE(book.changed);
    // Big's work file is gone again; only the two kept topics have files.
    EXPECT_EQ(Listing(book.workDir).size(), 2u);
    EXPECT_FALSE(IsBusy());
}

TEST_F(ImportMergeTest, ADuplicateNameAnsweredYesIsSkippedAndNoStops) {
    const std::string longName(45, 'D');
    struct Case {
        Answer answer;
        bool result;
        std::vector<std::string> names;
    } cases[] = {
        {Answer::Yes, true, {"Alpha", "Beta", longName}},
        {Answer::No, false, {"Alpha", longName}},
        {Answer::Cancel, false, {"Alpha", longName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Notebook b;
        Prepare(b, "w" + std::to_string(static_cast<int>(c.answer)));
        AddTopic(b, "Alpha", "original\n");
        AddTopic(b, longName, "original\n");
        ui.boxes.clear();
        watch.busy.clear();
        ui.answers = {c.answer, Answer::Yes};
        const std::string in =
            Input("#T\nALPHA\nskipped\n#T again\nBeta\nbeta\n#T\n" + longName + "\nx\n");
        EXPECT_EQ(ImportTopics(b, in, "#T"), c.result);
        EXPECT_EQ(b.topics.SortedNames(), c.names);
        EXPECT_EQ(TextOf(b, "Alpha"), "original\n");
        ASSERT_GE(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
        EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
        EXPECT_EQ(ui.boxes[0].owner, b.owner);
        EXPECT_EQ(ui.boxes[0].text,
                  "Duplicate topic name found 'ALPHA'. Skipping the topic. Continue ?");
        if (c.answer == Answer::Yes) {
            EXPECT_EQ(TextOf(b, "Beta"), "beta\n");
            ASSERT_EQ(ui.boxes.size(), 2u);
            EXPECT_EQ(ui.boxes[1].text, "Duplicate topic name found '" + std::string(40, 'D') +
                                            "...'. Skipping the topic. Continue ?");
        }
        for (const bool busy : watch.busy)
            EXPECT_FALSE(busy);
        EXPECT_FALSE(IsBusy());
    }
}

TEST_F(ImportMergeTest, ATopicWithoutANameIsSkippedOnlyWhenTheUserAgrees) {
    const std::string in = Input("#T\n\nno name\n#T\r\n\r\n#T\nNamed\ntext\n");
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Notebook b;
        Prepare(b, "w" + std::to_string(static_cast<int>(answer)));
        ui.boxes.clear();
        ui.answers = {answer, answer};
        EXPECT_EQ(ImportTopics(b, in, "#T"), answer == Answer::Yes);
        const std::string question = "Topic without a name found. Skipping the topic. Continue ?";
        if (answer == Answer::Yes) {
            EXPECT_THAT(ui.texts(), ElementsAre(question, question));
            EXPECT_THAT(b.topics.SortedNames(), ElementsAre("Named"));
        } else {
            EXPECT_THAT(ui.texts(), ElementsAre(question));
            EXPECT_EQ(b.topics.Count(), 0u);
        }
        EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
        EXPECT_FALSE(b.topics.Contains(""));
    }
}

TEST_F(ImportMergeTest, ANulByteEndsAName) {
    ASSERT_TRUE(ImportTopics(book, Input(std::string("#T\nname\0rest\ntext\n", 18)), "#T"));
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre("name"));
    ui.answers = {Answer::Yes};
    ASSERT_TRUE(ImportTopics(book, Input(std::string("#T\n\0x\ntext\n", 11)), "#T"));
    EXPECT_THAT(ui.texts(),
                ElementsAre("Topic without a name found. Skipping the topic. Continue ?"));
}

TEST_F(ImportMergeTest, AWorkFileThatCannotBeMadeUndoesItsTopic) {
    AddTopic(book, "Before", "x\n");
    fs::remove_all(book.workDir);
    EXPECT_FALSE(ImportTopics(book, Input("#T\nNew\ntext\n"), "#T"));
    EXPECT_THAT(ui.texts(), ElementsAre("Can not create temporary files !"));
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre("Before"));
    EXPECT_FALSE(IsBusy());
}

TEST_F(ImportMergeTest, AWorkFileThatCannotBeWrittenUndoesItsTopic) {
    ASSERT_TRUE(ImportTopics(book, Input("#T\nFirst\nx\n"), "#T"));
    const std::string next = book.workDir + "/N0000001";
    const std::string input = Input("#T\nSecond\ntext\n#T\nThird\n");
    {
        const test::FileSizeLimit full(4); // the next work file cannot take its text
        EXPECT_FALSE(ImportTopics(book, input, "#T"));
    }
    EXPECT_THAT(ui.texts(), ElementsAre("Error occurred when writing to Temporary file : " + next));
    EXPECT_THAT(watch.busy, ElementsAre(false));
    EXPECT_THAT(book.topics.SortedNames(), ElementsAre("First"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(next)));
    EXPECT_THAT(added, ElementsAre("First"));
}

// ---- UTF-8 text files -----------------------------------------------------------------

TEST_F(ImportMergeTest, EveryWindows1252CharacterGoesToUtf8AndBack) {
    std::string every;
    for (int b = 0x20; b <= 0xFF; ++b)
        every += static_cast<char>(b);
    AddTopic(book, "Z\xFCrich \x80", every + "\n");
    const std::string out = tmp.file("out.txt");
    ASSERT_TRUE(MergeTopics(book, out, "#\xC4", TextFileEncoding::Utf8));
    const std::string merged = Bytes(out);
    EXPECT_TRUE(merged.starts_with("#\xC3\x84\r\nZ\xC3\xBCrich \xE2\x82\xAC\r\n")) << merged;
    EXPECT_NE(merged.find("~\x7F\xE2\x82\xAC\xC2\x81\xE2\x80\x9A"), std::string::npos);

    Notebook again;
    Prepare(again, "again");
    ASSERT_TRUE(ImportTopics(again, out, "#\xC4", TextFileEncoding::Utf8));
    EXPECT_THAT(again.topics.SortedNames(), ElementsAre("Z\xFCrich \x80"));
    EXPECT_EQ(TextOf(again, "Z\xFCrich \x80"), every + "\n");
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(ImportMergeTest, AUtf8ImportTakesCharactersCutByTheReadBlocks) {
    // Reads go in blocks of 65536 bytes, which end inside the third topic's euro signs (three
    // bytes each): after its first, second or third byte as the preamble grows.
    std::string euros;
    for (int i = 0; i < 8000; ++i)
        euros += "\xE2\x82\xAC";
    for (const std::size_t preamble : {0, 1, 2}) {
        SCOPED_TRACE(preamble);
        std::string file = std::string(preamble, 'p') + "\n";
        for (const char* name : {"N1", "N2", "N3", "N4"})
            file += std::string("#T\n") + name + "\n" + euros + "\n";
        Notebook fresh;
        Prepare(fresh, "work" + std::to_string(preamble));
        ASSERT_TRUE(ImportTopics(fresh, Input(file), "#T", TextFileEncoding::Utf8));
        ASSERT_THAT(fresh.topics.SortedNames(), ElementsAre("N1", "N2", "N3", "N4"));
        for (const char* name : {"N1", "N2", "N3", "N4"})
            EXPECT_EQ(TextOf(fresh, name), std::string(8000, '\x80') + "\n") << name;
    }
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(ImportMergeTest, AUtf8ImportIsRefusedBeforeAnyTopicWhereTheFileIsWrong) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"not storable", "#T\nA\nfine\n#T\nB\nab \xC5\x81\n",
         "holds the character U+0141 at line 6, column 4, which the notebook cannot store"},
        {"Windows-1252 bytes", "#T\nA\nfine\n#T\nB\nb\xE9\n",
         "is not UTF-8: byte 0xE9 at line 6, column 2"},
        {"cut at the end", "#T\nA\nfine\n#T\nB\nb\xE2\x82",
         "is not UTF-8: byte 0xE2 at line 6, column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui.boxes.clear();
        EXPECT_FALSE(ImportTopics(book, Input(c.bytes), "#T", TextFileEncoding::Utf8));
        EXPECT_THAT(book.topics.SortedNames(), IsEmpty());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_THAT(ui.boxes[0].text, ::testing::HasSubstr(c.message));
    }
}

TEST_F(ImportMergeTest, IdentifyingLineBuffersAreSeparateAndStartEmpty) {
    EXPECT_EQ(MergeIdLine(), "");
    EXPECT_EQ(ImportIdLine(), "");
    MergeIdLine() = "#M";
    EXPECT_EQ(ImportIdLine(), "");
    MergeIdLine().clear();
    EXPECT_LT(static_cast<std::size_t>(kIdLineLimit), kIdLineBufferSize);
}

} // namespace
} // namespace lfb

namespace lfb {
namespace {

// A text file of about 200 KB: lines of every length up to 600 bytes (some with CR LF, some
// with a two-byte UTF-8 character where a piece may end), a topic every few lines, one of
// them named as a stored topic.
std::string LongImport() {
    std::string text = "#T\nfirst\n";
    std::uint32_t x = 12345;
    for (int topic = 0; text.size() < 200000; ++topic) {
        text += "#T\n" + (topic == 40 ? std::string("keep") : "t" + std::to_string(topic)) + "\n";
        for (int line = 0; line < 30; ++line) {
            x = x * 1103515245u + 12345u;
            const std::size_t length = (x >> 8) % 601;
            for (std::size_t i = 0; i < length; ++i)
                text += i % 37 == 36 ? "\xC3\xA9" : std::string(1, static_cast<char>('a' + i % 26));
            text += x % 5 == 0 ? "\r\n" : "\n";
        }
    }
    return text;
}

// An import held for a notebook read in place and written from its file gives the notebook,
// the questions and the messages that an import into its work area and a save give (the one
// reads the text file whole, the other as it goes).
TEST(ImportedTopics, GiveWhatAnImportIntoTheWorkAreaGives) {
    struct Case {
        const char* what;
        std::string input;
        std::deque<Answer> answers;
    };
    const Case cases[] = {
        {"new topics around the stored ones", "#T\nzulu\nz\n#T\naaa\nno end", {}},
        {"an empty text and CR LF lines", "#T\nEmpty\n#T\ncrlf\r\none\r\ntwo\r\n", {}},
        {"a stored name, skipped", "#T\nKEEP\nother\n#T\nnew\nn\n", {Answer::Yes}},
        {"a stored name, stopped", "#T\nkeep\nother\n#T\nnew\nn\n", {Answer::No}},
        {"a name twice in the input", "#T\nTwice\n1\n#T\ntwice\n2\n", {Answer::Yes}},
        {"a topic too large", "#T\nbig\n" + std::string(40000, 'x') + "\n", {}},
        {"no topic at all", "just text\n", {}},
        {"a long line, then an identifying line that begins a piece",
         "#T\nlong\n" + std::string(300, 'l') + "\n" + std::string(254, 'm') + "#T\nnext\nn\n",
         {}},
        {"a character cut by the end of a piece",
         "#T\ncut\n" + std::string(253, 'c') + "\xC3\xA9#T\n" + std::string(252, 'd') +
             "\xC3\xA9#T\nafter\na\n",
         {}},
        {"CRs, and a Ctrl-Z that ends the text",
         "#T\ncr\r\na\r\nb\r\r\n#T\nz\nz\x1A#T\nlost\nl\n",
         {}},
        {"too large only by its line ends", "#T\nends\n" + std::string(16384, '\n'), {}},
        {"larger than the reading blocks", LongImport(), {Answer::Yes}},
    };
    for (const std::uint16_t version : {kNotebookVersion, kNotebookVersionUtf8})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(version);
            const std::string stored = test::NotebookBytes(version)
                                           .topic("Keep", 1, 0, "kept\n")
                                           .topic("middle", 0, 1, "m\n")
                                           .str();
            test::TempDir tmp;
            const std::string input = tmp.file("in.txt"), saved = tmp.file("SAVED.LFB"),
                              written = tmp.file("WRITTEN.LFB");
            Put(input, c.input);
            Put(saved, stored);
            Put(written, stored);

            test::ScriptedUi viaWorkArea;
            viaWorkArea.answers = c.answers;
            Notebook book;
            book.workDir = *MakeWorkDir();
            ASSERT_TRUE(LoadNotebook(book, saved));
            const bool imported = ImportTopics(book, input, "#T");
            if (imported && book.changed) {
                ASSERT_TRUE(SaveNotebook(book, saved));
            }
            RemoveWorkArea(book);

            // The text file read whole, and (over the limit) as the import goes.
            for (const std::size_t limit : {ImportedTopics::kWholeFileLimit, std::size_t{0}}) {
                SCOPED_TRACE(limit);
                Put(written, stored);
                test::ScriptedUi inPlace;
                inPlace.answers = c.answers;
                StoredNotebook from;
                ASSERT_TRUE(from.Open(written));
                ImportedTopics topics(from, limit);
                EXPECT_EQ(ImportTopics(topics, nullptr, input, "#T"), imported);
                if (imported && topics.Count() > 0) {
                    NotebookRewrite rewrite(from);
                    topics.AddTo(rewrite);
                    ASSERT_TRUE(rewrite.Write(written));
                }
                EXPECT_EQ(inPlace.texts(), viaWorkArea.texts());
                EXPECT_EQ(Bytes(written), Bytes(saved));
            }
        }
}

// ---- merge written while a notebook read in place is read ------------------------------

// Merging over an old file: the text is written while the notebook is read, with nothing
// beside the old file meanwhile; put in place (the old file as its .BAK) without reading the
// notebook again, or dropped leaving everything as it was.
TEST(MergeStream, AnOldFileIsReplacedFromTheOneReadingOrLeft) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replaced" : "left");
        test::TempDir tmp;
        test::ScriptedUi ui;
        const std::string notebook = tmp.file("X.LFB"), out = tmp.file("out.txt");
        Put(notebook, test::NotebookBytes(kNotebookVersion)
                          .topic("A", 0, 1, "a\n")
                          .topic("b", 0, 1, "two\nlines\n")
                          .str());
        Put(out, "old");
        const std::vector<std::string> before = Listing(tmp.path());
        {
            StoredNotebook book;
            MergeStream stream(out, "#T", TextFileEncoding::AsStored);
            ASSERT_TRUE(book.Open(notebook, nullptr, {}, &stream));
            EXPECT_EQ(Listing(tmp.path()), before);
            // A second reading of the notebook would now fail.
            fs::resize_file(notebook, 0);
            if (replace) {
                ASSERT_TRUE(MergeTopics(book, out, "#T", TextFileEncoding::AsStored, &stream));
            }
        }
        EXPECT_THAT(ui.texts(), IsEmpty());
        if (!replace) {
            EXPECT_EQ(Listing(tmp.path()), before);
            EXPECT_EQ(Bytes(out), "old");
            continue;
        }
        EXPECT_EQ(Bytes(out), "#T\r\nA\r\na\r\n#T\r\nb\r\ntwo\r\nlines\r\n");
        EXPECT_EQ(Bytes(tmp.file("out.BAK")), "old");
        EXPECT_EQ(Listing(tmp.path()), (std::vector<std::string>{"X.LFB", "out.BAK", "out.txt"}));
    }
}

// A write that fails while the notebook is read is reported once, when the merge would put
// the file in place (after the question about the old file, as a merge written afterwards
// reports it), and leaves the old file, its .BAK and the folder as they were.
TEST(MergeStream, AWriteThatFailsHalfWayLeavesTheOldFileAndItsBak) {
    test::TempDir tmp;
    const std::string notebook = tmp.file("X.LFB"), out = tmp.file("X.TXT");
    test::NotebookBytes bytes(kNotebookVersion);
    for (int i = 0; i < 20; ++i) // 600 KB for a limit of 100 KB
        bytes.topic("T" + std::to_string(i), 0, 1, std::string(29999, 'y') + "\n");
    Put(notebook, bytes.str());
    Put(out, "old merge\r\n");
    Put(tmp.file("X.BAK"), "older");
    EXPECT_EQ(test::RunInChild([&]() -> std::string {
                  test::ScriptedUi ui;
                  const std::vector<std::string> before = Listing(tmp.path());
                  test::LimitFileSize(100000);
                  StoredNotebook book;
                  MergeStream stream(out, "#T", TextFileEncoding::AsStored);
                  if (!book.Open(notebook, nullptr, {}, &stream))
                      return "not read";
                  if (!ui.texts().empty())
                      return "reported while reading";
                  if (MergeTopics(book, out, "#T", TextFileEncoding::AsStored, &stream))
                      return "the merge succeeded";
                  if (ui.texts() != std::vector<std::string>{"Error occurred when writing to "
                                                             "TXT file : " +
                                                             out})
                      return "boxes: " + ::testing::PrintToString(ui.texts());
                  if (Bytes(out) != "old merge\r\n" || Bytes(tmp.file("X.BAK")) != "older")
                      return "the old file or its .BAK changed";
                  if (Listing(tmp.path()) != before)
                      return "files left behind: " + ::testing::PrintToString(Listing(tmp.path()));
                  return {};
              }),
              "");
}

} // namespace
} // namespace lfb
