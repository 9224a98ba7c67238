// UTF-8 notebooks (version 9046) beside the Windows-1252 ones: reading, writing, the limits in
// bytes, and converting a whole notebook in either direction.
#include "store/NotebookConversion.h"
#include "store/NotebookFile.h"
#include "store/StoredNotebook.h"

#include "NotebookBytes.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TextSamples.h"
#include "store/WorkArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace lfb {
namespace {

namespace fs = std::filesystem;
using test::kTextSamples;
using test::NotebookBytes;
using test::ReadBytes;
using test::TextSample;
using test::WriteBytes;

// A sample's record, named after it so that the names are in name order as the labels are.
std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string SampleName(const TextSample& s, const char* text) {
    return std::string(s.label) + " " + text;
}
std::string SampleText(const char* text) {
    return std::string(text) + "\nline 2\n";
}

// Every sample in UTF-8, and, where Windows-1252 has it, in Windows-1252.
std::string Utf8Notebook() {
    NotebookBytes bytes(kNotebookVersionUtf8);
    for (const TextSample& s : kTextSamples)
        bytes.topic(SampleName(s, s.utf8), 1, 0, SampleText(s.utf8));
    return bytes.str();
}
std::string AnsiNotebook(bool utf8) {
    NotebookBytes bytes(utf8 ? kNotebookVersionUtf8 : kNotebookVersion);
    for (const TextSample& s : kTextSamples)
        if (s.windows1252) {
            const char* text = utf8 ? s.utf8 : s.windows1252;
            bytes.topic(SampleName(s, text), 1, 0, SampleText(text));
        }
    return bytes.str();
}

class NotebookEncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = MakeWorkDir();
        ASSERT_TRUE(dir);
        book.workDir = *dir;
    }
    void TearDown() override { RemoveWorkArea(book); }

    bool load(const std::string& bytes) {
        WriteBytes(tmp.file("X.LFB"), bytes);
        return LoadNotebook(book, tmp.file("X.LFB"));
    }
    std::string saved() {
        EXPECT_TRUE(SaveNotebook(book, tmp.file("Y.LFB")));
        return ReadBytes(tmp.file("Y.LFB"));
    }
    void addTopic(const std::string& name, const std::string& workBytes) {
        const std::string path = NextWorkFileName(book);
        ASSERT_TRUE(book.topics.AddTopic(name, path));
        WriteBytes(path, workBytes);
    }
    std::string workBytesOf(const std::string& name) {
        const std::optional<std::string> path = book.topics.WorkPathOf(name);
        return path ? ReadBytes(*path) : "<no topic>";
    }

    test::TempDir tmp;
    test::ScriptedUi ui;
    Notebook book;
};

TEST_F(NotebookEncodingTest, AUtf8NotebookReadsAndSavesBackByteForByte) {
    ASSERT_TRUE(load(Utf8Notebook()));
    EXPECT_EQ(book.encoding, TextEncoding::Utf8);
    EXPECT_FALSE(book.changed); // no question, nothing to convert
    for (const TextSample& s : kTextSamples)
        EXPECT_EQ(workBytesOf(SampleName(s, s.utf8)), std::string(s.utf8) + "\r\nline 2\r\n")
            << s.label;
    EXPECT_EQ(saved(), Utf8Notebook());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NotebookEncodingTest, AWindows1252NotebookStaysWindows1252) {
    ASSERT_TRUE(load(AnsiNotebook(false)));
    EXPECT_EQ(book.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(saved(), AnsiNotebook(false));
    // A new notebook is one too.
    Notebook fresh;
    EXPECT_EQ(fresh.encoding, TextEncoding::Windows1252);
}

TEST_F(NotebookEncodingTest, TheReadOnlyViewReadsUtf8NotebooksAsTheWorkAreaDoes) {
    WriteBytes(tmp.file("X.LFB"), Utf8Notebook());
    StoredNotebook stored;
    ASSERT_TRUE(stored.Open(tmp.file("X.LFB")));
    EXPECT_EQ(stored.Encoding(), TextEncoding::Utf8);
    ASSERT_EQ(stored.Topics().size(), std::size(kTextSamples));
    EXPECT_EQ(stored.Topics()[0].body.flags, (TopicFlags{1, 0}));
    EXPECT_NE(stored.Find(SampleName(kTextSamples[3], kTextSamples[3].utf8)), nullptr);
}

TEST_F(NotebookEncodingTest, NamesFoldOnlyAToZInUtf8Too) {
    // Only a-z fold: É and é, Ł and ł are different names; abc and ABC are one.
    ASSERT_TRUE(load(NotebookBytes(kNotebookVersionUtf8)
                         .topic("\xC3\x89t\xC3\xA9", 0, 1, "")
                         .topic("\xC3\xA9t\xC3\xA9", 0, 1, "")
                         .topic("\xC5\x81" "a", 0, 1, "")
                         .topic("\xC5\x82" "a", 0, 1, "")
                         .str()));
    EXPECT_EQ(book.topics.Count(), 4u);
    EXPECT_TRUE(book.topics.Contains("\xC5\x81" "A"));
    DeleteAllWorkFiles(book);
    EXPECT_FALSE(load(NotebookBytes(kNotebookVersionUtf8)
                          .topic("abc\xC5\x81", 0, 1, "")
                          .topic("ABC\xC5\x81", 0, 1, "")
                          .str()));
    EXPECT_EQ(ui.texts().size(), 1u); // the duplicate
}

// A text longer than the format holds (a work file changed outside the program) is cut to
// whole characters, then given its line end where that fits.
TEST_F(NotebookEncodingTest, AnOverlongTextIsCutBetweenCharacters) {
    const std::size_t limit = kMaxTopicTextLength;
    const std::string cjk = "\xE6\x97\xA5"; // three bytes
    struct Case {
        const char* what;
        std::string work;
        std::string stored;
    };
    const Case cases[] = {
        {"inside at the limit", std::string(limit - 1, 'a') + cjk,
         std::string(limit - 1, 'a') + "\n"},
        {"inside one short", std::string(limit - 2, 'a') + cjk + cjk,
         std::string(limit - 2, 'a') + "\r\n"},
        {"ends at the limit", std::string(limit - 3, 'a') + cjk + "b",
         std::string(limit - 3, 'a') + cjk},
    };
    book.encoding = TextEncoding::Utf8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addTopic("T", c.work);
        EXPECT_EQ(ReadStoredText(book.topics.WorkPathOf("T").value(), TextEncoding::Utf8).text,
                  c.stored);
        EXPECT_EQ(StoredTextOf(c.work, TextEncoding::Utf8), c.stored);
        EXPECT_EQ(saved(), NotebookBytes(kNotebookVersionUtf8).topic("T", 0, 1, c.stored).str());
        DeleteAllWorkFiles(book);
    }
    // In Windows-1252 every byte is a character: the cut is at the limit itself.
    EXPECT_EQ(StoredTextOf(cases[0].work).size(), limit);
}

TEST_F(NotebookEncodingTest, ConvertingToUnicodeAndBackGivesTheSameNotebooks) {
    ASSERT_TRUE(load(AnsiNotebook(false)));
    ASSERT_TRUE(ConvertNotebook(book, TextEncoding::Utf8));
    EXPECT_EQ(book.encoding, TextEncoding::Utf8);
    EXPECT_TRUE(book.changed);
    // What the file read holds under names that changed is no longer the notebook's (a
    // recovery must not bring it back); a name that stayed still stands for its record.
    std::vector<std::string> gone = book.topics.GoneFromStoredFile();
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (std::vector<std::string>{SampleName(kTextSamples[5], kTextSamples[5].windows1252),
                                              SampleName(kTextSamples[7], kTextSamples[7].windows1252)}));
    EXPECT_EQ(saved(), AnsiNotebook(true));
    book.changed = false;
    ASSERT_TRUE(ConvertNotebook(book, TextEncoding::Windows1252));
    EXPECT_EQ(book.encoding, TextEncoding::Windows1252);
    EXPECT_TRUE(book.changed);
    EXPECT_EQ(saved(), AnsiNotebook(false));
    EXPECT_TRUE(ui.boxes.empty());
    // Only the work files are left in the work area.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(book.workDir))
        files += e.path().filename().string().starts_with("N");
    EXPECT_EQ(files, book.topics.Count());
}

TEST_F(NotebookEncodingTest, ConvertingToWindows1252RefusesNamingTheFirstTopicItCannotHold) {
    ASSERT_TRUE(load(Utf8Notebook()));
    const std::string before = saved();
    EXPECT_FALSE(ConvertNotebook(book, TextEncoding::Windows1252));
    // "cjk" comes first in name order: its name holds U+65E5.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Topic 'cjk \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E' holds the character U+65E5, which "
              "Windows-1252 does not have.\nThe notebook was not converted.");
    EXPECT_EQ(book.encoding, TextEncoding::Utf8);
    EXPECT_EQ(saved(), before);
}

TEST_F(NotebookEncodingTest, ATextThatCannotBeConvertedKeepsTheNotebookAsItWas) {
    ASSERT_TRUE(load(NotebookBytes(kNotebookVersionUtf8)
                         .topic("A caf\xC3\xA9", 0, 1, "fine\n")
                         .topic("B", 0, 1, "Greek \xCE\x91\n")
                         .str()));
    EXPECT_FALSE(ConvertNotebook(book, TextEncoding::Windows1252));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "Topic 'B' holds the character U+0391, which Windows-1252 does "
                              "not have.\nThe notebook was not converted."});
    EXPECT_EQ(workBytesOf("A caf\xC3\xA9"), "fine\r\n");
    EXPECT_FALSE(book.changed);
}

TEST_F(NotebookEncodingTest, ConvertingToUnicodeRefusesWhatWouldOutgrowTheFormat) {
    struct Case {
        const char* what;
        std::string name, text, message;
    };
    const Case cases[] = {
        {"name", std::string(128, '\xE9'), "x\n",
         "The name of topic '" + Repeated("\xC3\xA9", 40) +
             "...' would be longer than 255 bytes in UTF-8."},
        {"text", "T", std::string(20001, '\xE9'), "Topic 'T' would be longer than 40000 bytes in "
                                                    "UTF-8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        DeleteAllWorkFiles(book);
        ASSERT_TRUE(load(NotebookBytes(kNotebookVersion).topic(c.name, 0, 1, c.text).str()));
        EXPECT_FALSE(ConvertNotebook(book, TextEncoding::Utf8));
        EXPECT_EQ(ui.texts(),
                  std::vector<std::string>{c.message + "\nThe notebook was not converted."});
        EXPECT_EQ(book.encoding, TextEncoding::Windows1252);
    }
}

} // namespace
} // namespace lfb
