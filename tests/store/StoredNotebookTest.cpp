// A notebook read in place must accept, refuse and read exactly what opening it into a work
// area does: every case is read both ways and compared.
#include "store/StoredNotebook.h"
#include "fileio/PendingRemovals.h"

#include "NotebookBytes.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "messages/Messages.h"
#include "store/ImportMerge.h"
#include "store/NotebookFile.h"
#include "store/NotebookRewrite.h"
#include "store/WorkArea.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::NotebookBytes;
using test::ReadBytes;
using test::WriteBytes;

constexpr char kCtrlZChar = 26;

struct Case {
    const char* what;
    std::string bytes;
    Answer answer = Answer::Yes; // to the question before an older version is read
};

std::string Filled(std::size_t n, const std::string& end = "") {
    return std::string(n - end.size(), 'x') + end;
}

// `count` topics of 39,000 bytes each, each text different.
NotebookBytes LongTopics(int count) {
    NotebookBytes bytes(kNotebookVersion);
    for (int i = 0; i < count; ++i)
        bytes.topic("Long " + std::to_string(10 + i), 0, 1,
                    std::string(39000, static_cast<char>('a' + i)) + std::to_string(i) + "\n");
    return bytes;
}

std::vector<Case> Cases() {
    const auto v = kNotebookVersion;
    return {
        {"empty notebook", NotebookBytes(v).str()},
        {"texts of every kind",
         NotebookBytes(v)
             .topic("Alpha", 1, 0, "")
             .topic("beta", 0, 1, "one\ntwo")
             .topic("Gamma", 0, 1, "crlf\r\nlone\rcr\r\n")
             .topic("delta", 0, 1, std::string("before") + kCtrlZChar + "after\n")
             .topic("Epsilon", 0, 1, "\n\n")
             .str()},
        {"texts at and near the limit", NotebookBytes(v)
                                            .topic("a", 0, 1, Filled(40000))
                                            .topic("b", 0, 1, Filled(39999))
                                            .topic("c", 0, 1, Filled(39998))
                                            .topic("d", 0, 1, Filled(40000, "\r\n"))
                                            .str()},
        {"names out of order, case and high bytes", NotebookBytes(v)
                                                        .topic("zeta", 0, 1, "z\n")
                                                        .topic("\xe9t\xe9", 0, 1, "e\n")
                                                        .topic("Apple", 0, 1, "a\n")
                                                        .topic("apple pie", 0, 1, "p\n")
                                                        .str()},
        {"version 9043 after a yes",
         NotebookBytes(kNotebookVersion9043).name("Old").word(2).raw("x\n").str()},
        {"version 9044 after a yes",
         NotebookBytes(kNotebookVersion9044).name("Old").word(1).word(2).raw("x\n").str()},
        {"version 9044 after a no",
         NotebookBytes(kNotebookVersion9044).name("Old").word(1).word(2).raw("x\n").str(),
         Answer::No},
        {"file ending inside the settings", NotebookBytes(v).name("T").word(1).str()},
        {"empty file", ""},
        {"version 9047", NotebookBytes(9047).str()},
        {"version 9046, UTF-8 at the limit",
         NotebookBytes(kNotebookVersionUtf8)
             .topic("caf\xc3\xa9", 0, 1, "\xc3\xa9t\xc3\xa9\n")
             .topic("full", 0, 1, Filled(39999) + "\xc3")
             .str()},
        {"name cut short", NotebookBytes(v).word(5).raw("abc").str()},
        {"NUL in a name", NotebookBytes(v).name(std::string("a\0b", 3)).str()},
        {"text length 40001",
         NotebookBytes(v).name("T").word(0).word(1).word(40001).raw(Filled(40001)).str()},
        {"text cut short", NotebookBytes(v).name("T").word(0).word(1).word(10).raw("abc").str()},
        // Past the reader's buffer, texts that are not read are passed over by seeking.
        {"texts beyond the read buffer", LongTopics(12).str()},
        // Over 2 MB: the kernel copies a run in several steps.
        {"texts the kernel copies in steps", LongTopics(60).str()},
        {"text cut short beyond the read buffer",
         LongTopics(12).name("Z").word(0).word(1).word(30000).raw("abc").str()},
        {"names differing in case",
         NotebookBytes(v).topic("Topic", 0, 1, "").topic("TOPIC", 0, 1, "").str()},
        {"equal names apart, out of order", NotebookBytes(v)
                                                .topic("b", 0, 1, "")
                                                .topic("zeta", 0, 1, "")
                                                .topic("Apple", 0, 1, "")
                                                .topic("ZETA", 0, 1, "")
                                                .str()},
        {"equal names apart, the second one out of order", NotebookBytes(v)
                                                               .topic("Beta", 0, 1, "")
                                                               .topic("gamma", 0, 1, "")
                                                               .topic("BETA", 0, 1, "")
                                                               .str()},
    };
}

// Read through a window, and kept whole in memory (as a merge of three notebooks reads them).
constexpr NotebookReadOptions kInMemory{.wholeFile = true};
const NotebookReadOptions kReadModes[] = {{}, kInMemory};

std::string ModeName(const NotebookReadOptions& options) {
    return options.wholeFile ? " / in memory" : " / through a window";
}

TEST(StoredNotebook, ReadsAndRefusesWhatOpeningIntoAWorkAreaDoes) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);

        test::ScriptedUi opened;
        opened.answers = {c.answer};
        Notebook book;
        book.workDir = *MakeWorkDir();
        const bool loaded = LoadNotebook(book, path);
        const std::vector<std::string> loadedBoxes = opened.texts();

        for (const NotebookReadOptions& options : kReadModes) {
            SCOPED_TRACE(ModeName(options));
            test::ScriptedUi inPlace;
            inPlace.answers = {c.answer};
            StoredNotebook stored;
            ASSERT_EQ(stored.Open(path, nullptr, options), loaded);
            EXPECT_EQ(inPlace.texts(), loadedBoxes);

            if (loaded) {
                std::vector<std::string> names;
                for (const StoredNotebook::Topic& topic : stored.Topics()) {
                    names.push_back(topic.name);
                    std::string record;
                    ASSERT_TRUE(stored.ReadRecordText(topic, record));
                    const std::optional<std::string> workPath = book.topics.WorkPathOf(topic.name);
                    ASSERT_TRUE(workPath) << topic.name;
                    EXPECT_EQ(WorkFileBytes(record), ReadBytes(*workPath)) << topic.name;
                    const StoredText stored = ReadStoredText(*workPath);
                    ASSERT_EQ(stored.status, StoredTextStatus::Read);
                    EXPECT_EQ(StoredTextOf(record), stored.text) << topic.name;
                    EXPECT_EQ(topic.body.flags, book.topics.GetTopicFlags(topic.name))
                        << topic.name;
                }
                EXPECT_EQ(names, book.topics.SortedNames());
            }
        }
        RemoveWorkArea(book);
    }
}

// How a copy reads the old file: after the checking pass, through a window or kept whole in
// memory, or noted by the checking pass for copying runs of records as they lie (what the
// kernel copies: only a case past 256 KB has such runs); or in one pass, the new file written
// as the old one is checked.
enum class Pass { After, Noted, One };
struct CopyMode {
    const char* name;
    NotebookReadOptions options;
    Pass pass;
};
const CopyMode kCopyModes[] = {{" / through a window", {}, Pass::After},
                               {" / in memory", kInMemory, Pass::After},
                               {" / noted", {}, Pass::Noted},
                               {" / in one pass", {}, Pass::One}};

// What writing a changed notebook straight from its file gives, byte for byte, against
// opening it into a work area, changing it there and saving it: for every case that opens,
// unchanged, with a topic added, with its first topic renamed to the end, and with its last
// topic renamed to the start (which a single pass meets before that topic's text).
TEST(NotebookRewrite, WritesWhatSavingTheWorkAreaWrites) {
    enum class Change { None, Add, Rename, RenameBack };
    const std::string added = "new\ntext without an end";
    test::TempDir tmp;
    const std::string saved = tmp.file("SAVED.LFB"), written = tmp.file("WRITTEN.LFB");
    for (const Case& c : Cases()) {
        for (const CopyMode& mode : kCopyModes)
            for (const Change change : {Change::None, Change::Add, Change::Rename, Change::RenameBack}) {
                SCOPED_TRACE(std::string(c.what) + mode.name + " / change " +
                             std::to_string(int(change)));
                WriteBytes(saved, c.bytes);
                WriteBytes(written, c.bytes);
                test::ScriptedUi ui;
                ui.answers = {c.answer, c.answer};
                Notebook book;
                book.workDir = *MakeWorkDir();
                if (!LoadNotebook(book, saved)) {
                    RemoveWorkArea(book);
                    continue;
                }
                const std::size_t questions = ui.boxes.size(); // before an older version
                StoredNotebook stored;
                NotebookRewrite rewrite(stored);
                if (mode.pass == Pass::Noted) {
                    ASSERT_TRUE(stored.Open(written, nullptr, mode.options, &rewrite.NoteFrom()));
                }
                const std::vector<std::string> names = book.topics.SortedNames();
                if (change == Change::Add && !book.topics.Contains("Added")) {
                    const std::string workPath = NextWorkFileName(book);
                    ASSERT_TRUE(book.topics.AddTopic("Added", workPath));
                    ASSERT_TRUE(WriteWorkFile(workPath, added));
                    rewrite.Add("Added", TopicFlags{}, StoredTextOf(added));
                } else if (change == Change::Rename && !names.empty()) {
                    ASSERT_TRUE(book.topics.RenameTopic(names[0], "Renamed at the end"));
                    rewrite.Rename(names[0], "Renamed at the end");
                } else if (change == Change::RenameBack && !names.empty()) {
                    ASSERT_TRUE(book.topics.RenameTopic(names.back(), "!renamed to the start"));
                    rewrite.Rename(names.back(), "!renamed to the start");
                }
                if (mode.pass == Pass::After) {
                    ASSERT_TRUE(stored.Open(written, nullptr, mode.options));
                } else if (mode.pass == Pass::One) {
                    ASSERT_TRUE(
                        stored.Open(written, nullptr, mode.options, &rewrite.StreamFrom(written)));
                }
                ASSERT_TRUE(SaveNotebook(book, saved));
                ASSERT_TRUE(rewrite.Write(written));
                EXPECT_EQ(ReadBytes(written), ReadBytes(saved));
                EXPECT_EQ(ReadBytes(BackupPathOf(written)), c.bytes);
                EXPECT_EQ(ui.boxes.size(), 2 * questions) << "the same question each way, no more";
                WaitForPendingRemovals();
                EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 4)
                    << "no temporary file left";
                RemoveWorkArea(book);
            }
    }
}

// A file that cannot be read as a notebook leaves nothing of a single pass behind, with the
// same messages as the checking pass alone gives; so does a change dropped after the pass.
TEST(NotebookRewrite, ASinglePassOverADamagedFileLeavesNothing) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        std::vector<std::string> checked;
        {
            test::ScriptedUi ui;
            ui.answers = {c.answer};
            StoredNotebook alone;
            alone.Open(path);
            checked = ui.texts();
        }
        test::ScriptedUi ui;
        ui.answers = {c.answer};
        {
            StoredNotebook stored;
            NotebookRewrite rewrite(stored);
            rewrite.Add("Added", TopicFlags{}, "a\n");
            stored.Open(path, nullptr, {}, &rewrite.StreamFrom(path));
            // Not written: a command dropped it after its own checks.
        }
        EXPECT_EQ(ui.texts(), checked);
        EXPECT_EQ(ReadBytes(path), c.bytes);
        WaitForPendingRemovals();
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
    }
}

// Merging a notebook read in place into a text file gives the file merging its work area
// gives: after the checking pass, or written during it.
TEST(StoredNotebook, MergesAsTheWorkAreaMerges) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    for (const Case& c : Cases()) {
        for (const CopyMode& mode : kCopyModes)
            for (const TextFileEncoding encoding :
                 {TextFileEncoding::AsStored, TextFileEncoding::Utf8}) {
                SCOPED_TRACE(std::string(c.what) + mode.name +
                             (encoding == TextFileEncoding::Utf8 ? " / UTF-8" : ""));
                WriteBytes(path, c.bytes);
                test::ScriptedUi ui;
                ui.answers = {c.answer, c.answer};
                Notebook book;
                book.workDir = *MakeWorkDir();
                if (!LoadNotebook(book, path)) {
                    RemoveWorkArea(book);
                    continue;
                }
                const std::string merged = tmp.file("b.txt");
                std::filesystem::remove(merged);
                StoredNotebook stored;
                MergeStream stream(merged, "#T", encoding);
                const bool onePass = mode.pass == Pass::One;
                ASSERT_TRUE(stored.Open(path, nullptr, mode.options, onePass ? &stream : nullptr));
                const bool fromWorkArea = MergeTopics(book, tmp.file("a.txt"), "#T", encoding);
                EXPECT_EQ(MergeTopics(stored, merged, "#T", encoding,
                                      onePass ? &stream : nullptr),
                          fromWorkArea);
                EXPECT_EQ(ReadBytes(merged), ReadBytes(tmp.file("a.txt")));
                RemoveWorkArea(book);
            }
    }
}

// A text that can no longer be read (the file cut short meanwhile) is reported and the file is
// left as it was, with no temporary file beside it: read through the window, or in a run the
// kernel copies.
TEST(NotebookRewrite, AFileCutShortMeanwhileIsLeftAsItIs) {
    test::TempDir tmp;
    const std::string path = tmp.file("X.LFB");
    const std::string small =
        NotebookBytes(kNotebookVersion).topic("A", 0, 1, "a\n").topic("B", 0, 1, Filled(300)).str();
    // The last: cut in the last of the kernel's steps, after two that were copied.
    for (const auto& [bytes, noted] :
         {std::pair{small, false}, std::pair{LongTopics(12).str(), true},
          std::pair{LongTopics(60).str(), true}}) {
        SCOPED_TRACE(noted ? "copied as they lie" : "through the window");
        SCOPED_TRACE(bytes.size());
        WriteBytes(path, bytes);
        test::ScriptedUi ui;
        StoredNotebook stored;
        NotebookRewrite rewrite(stored);
        ASSERT_TRUE(stored.Open(path, nullptr, {}, noted ? &rewrite.NoteFrom() : nullptr));
        fs::resize_file(path, bytes.size() - 100);
        const std::string cut = ReadBytes(path);
        rewrite.Add("C", TopicFlags{}, "c\n");
        EXPECT_FALSE(rewrite.Write(path));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].text.find("X.LFB"), std::string::npos) << ui.boxes[0].text;
        EXPECT_EQ(ReadBytes(path), cut);
        WaitForPendingRemovals();
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
    }
}

TEST(StoredNotebook, FindsANameAsTheDictionaryDoesAndMakesNoFile) {
    test::TempDir tmp;
    WriteBytes(tmp.file("X.LFB"), NotebookBytes(kNotebookVersion)
                                      .topic("Apple", 0, 1, "a\n")
                                      .topic("b\xe9", 0, 1, "b\n")
                                      .str());
    test::ScriptedUi ui;
    StoredNotebook book;
    ASSERT_TRUE(book.Open(tmp.file("X.LFB")));
    for (const auto& [asked, found] :
         {std::pair{"apple", "Apple"}, std::pair{"APPLE", "Apple"}, std::pair{"B\xe9", "b\xe9"}}) {
        const StoredNotebook::Topic* topic = book.Find(asked);
        ASSERT_NE(topic, nullptr) << asked;
        EXPECT_EQ(topic->name, found);
    }
    // Only a-z fold: an accented capital is another name.
    EXPECT_EQ(book.Find("b\xc9"), nullptr);
    EXPECT_EQ(book.Find("Appl"), nullptr);
    WaitForPendingRemovals();
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace lfb
