// The topic file: the worked example to the byte, numbering, escaping, titles and the markup.
#include "helpgen/HelpRtfWriter.h"
#include "HelpFixture.h"
#include "ScriptedUi.h"
#include "NotebookBytes.h"
#include "TempDir.h"
#include "helpgen/HelpGeneration.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Writes the topic file of `book` the way a generation does.
bool WriteRtf(HelpBook& book, const HelpSettings& settings, const std::string& notebook,
              TextEncoding encoding = TextEncoding::Windows1252) {
    const HelpPaths paths = DeriveHelpPaths(notebook);
    SilentHelpProgress progress;
    HelpRtfWriter writer(book.topics, paths, settings, progress, encoding);
    // The steps run in this order and stop at the first that fails, so after a failure the later
    // ones, Close included, are not called and the helper returns false.
    return writer.Open() && writer.WriteContents() && writer.WriteTopics() && writer.Close();
}

// The check on the write is an EXPECT because googletest's ASSERT macros can only be used in
// functions that return void, and this one returns the bytes.
std::string Rtf(HelpBook& book, const HelpSettings& settings = {}) {
    const std::string notebook = book.Notebook();
    EXPECT_TRUE(WriteRtf(book, settings, notebook));
    return ReadFileBytes(DeriveHelpPaths(notebook).rtf);
}

TEST(RtfWriter, WritesTheWorkedExampleToTheByte) {
    ScriptedUi ui;
    HelpBook book;
    // The two texts differ on purpose: Alpha's line has a line end and Beta's has none. In the
    // expected output Alpha's \par therefore stands on a line of its own, while Beta's follows the
    // full stop directly.
    book.Add("Alpha", "See [~JUMP Beta] now.\n");
    book.Add("Beta", "Back to [~REF Alpha].");
    const std::string expected =
        Dos("{\\rtf \\deff0{\\fonttbl{\\f0\\fswiss ms sans serif;}{\\f1\\froman Symbol;}}\n"
            "{\\colortbl;\\red0\\green0\\blue255;}#{\\footnote \\pard\\plain \\f0\\fs20 {\\fs20 #} "
            "CONTENTSLFB}\n"
            "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Contents}\n"
            "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Contents}\n"
            "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0000}\n"
            "{\\b\\cf1\\fs30 Contents}\n"
            "\n"
            "\\par \\fs20 \\tab {\\uldb Alpha}{\\v MYBOOK0001}\n"
            "\\par \\fs20 \\tab {\\uldb Beta}{\\v MYBOOK0002}\n"
            "\n"
            "\\par \\page\n"
            "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Alpha}\n"
            "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Alpha}\n"
            "#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} MYBOOK0001}\n"
            "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0001}\n"
            "\\pard {\\b\\cf1\\fs30 Alpha}\n"
            "\\par {\\plain\n"
            "\\par }\n"
            "\\tx360\n"
            "\\plain \\fs20 See {\\uldb Beta}{\\v MYBOOK0002} now.\n"
            "\\par\n"
            "\n"
            "\\par \\page\n"
            "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Beta}\n"
            "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Beta}\n"
            "#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} MYBOOK0002}\n"
            "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0002}\n"
            "\\pard {\\b\\cf1\\fs30 Beta}\n"
            "\\par {\\plain\n"
            "\\par }\n"
            "\\tx360\n"
            "\\plain \\fs20 Back to {\\ul  Alpha}{\\v\\ul MYBOOK0001}.\\par\n"
            "}");
    EXPECT_EQ(Rtf(book), expected);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST(RtfWriter, NumbersBySortedPlaceAndGivesAContentsTopicNumberZero) {
    ScriptedUi ui;
    HelpBook book;
    // The topics are added out of order and in mixed case. Sorted without regard to case they are
    // Alpha, beta, cOnTeNtS, Gamma, so the places are 1 to 4 whatever the order of adding.
    book.Add("beta", "x\n");
    book.Add("Gamma", "To [~jump CONTENTS].\n");
    book.Add("Alpha", "x\n");
    book.Add("cOnTeNtS", "Start\n");
    const std::string rtf = Rtf(book);
    EXPECT_EQ(book.topics.HelpNumberOf("Alpha"), 1);
    EXPECT_EQ(book.topics.HelpNumberOf("beta"), 2);
    // The contents topic stands third but takes 0 instead of 3. Its place is still used up, so
    // Gamma after it stays 4 and 3 belongs to no topic.
    EXPECT_EQ(book.topics.HelpNumberOf("cOnTeNtS"), 0);
    EXPECT_EQ(book.topics.HelpNumberOf("Gamma"), 4);
    // No automatic contents topic and no contents list: the first topic follows the colours.
    EXPECT_THAT(rtf, HasSubstr("{\\colortbl;\\red0\\green0\\blue255;}\r\n\\par \\page\r\n"
                               "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Alpha}"));
    EXPECT_THAT(rtf, Not(HasSubstr("\\tab {\\uldb")));
    EXPECT_THAT(rtf, HasSubstr("K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} cOnTeNtS}\r\n"
                               "#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} CONTENTSLFB}\r\n"
                               "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0000}\r\n"));
    // The number becomes four digits after the notebook's base name, so 4 gives MYBOOK0004. Number
    // 0 gives CONTENTSLFB as the context name, though the browse entry above still reads
    // MYBOOK:0000.
    EXPECT_THAT(rtf, HasSubstr("#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} MYBOOK0004}"));
    // The jump finds the topic whatever its case, and the visible text keeps the spelling used in
    // the line, CONTENTS, not the topic's own cOnTeNtS.
    EXPECT_THAT(rtf, HasSubstr("To {\\uldb CONTENTS}{\\v CONTENTSLFB}.\r\n"));
}

TEST(RtfWriter, TitlesKeep128CharactersOfALongNameAndKeywordsAll) {
    ScriptedUi ui;
    HelpBook book;
    // 100 + 1 + 29 = 130 characters, two over the title limit, with a brace inside the part that
    // is kept so that the test shows whether the cut is made before or after escaping.
    const std::string name = std::string(100, 'n') + "{" + std::string(29, 'm');
    ASSERT_EQ(name.size(), 130u);
    book.Add(name, "");
    const std::string rtf = Rtf(book);
    // The limit counts characters of the name before escaping: 100 n, the brace and 27 m make 128.
    // The escaped title is thus 129 characters long, as the brace takes a backslash.
    const std::string title = std::string(100, 'n') + "\\{" + std::string(27, 'm');
    const std::string key = std::string(100, 'n') + "\\{" + std::string(29, 'm');
    EXPECT_THAT(rtf, HasSubstr("{\\fs20 $} " + title + "}\r\n"));
    EXPECT_THAT(rtf, HasSubstr("{\\fs20 K} " + key + "}\r\n"));
    // The heading and the entry in the contents list carry all 130 characters, as the keyword
    // does; only the $ title is shortened.
    EXPECT_THAT(rtf, HasSubstr("\\pard {\\b\\cf1\\fs30 " + key + "}\r\n"));
    EXPECT_THAT(rtf, HasSubstr("{\\uldb " + key + "}{\\v MYBOOK0001}"));
    // An empty work file gives the head and no lines.
    EXPECT_THAT(rtf, testing::EndsWith("\\tx360\r\n}"));
}

TEST(RtfWriter, EmptyLinesFixedFontAndEscapes) {
    ScriptedUi ui;
    HelpBook book;
    // Three lines in one text: one with every character that needs a backslash, an empty one, and
    // a last one without a line end. The empty line still gets its own \plain \fs20 and \par, so
    // blank lines survive in the help.
    book.Add("T", "x{y}\\z\n\nend");
    HelpSettings fixed;
    // With these two values the font table names courier new instead of ms sans serif, and the tab
    // stop is \tx960 instead of \tx360.
    fixed.proportional = 0;
    fixed.fixed = 1;
    const std::string rtf = Rtf(book, fixed);
    EXPECT_THAT(rtf, HasSubstr("{\\f0\\fmodern courier new;}"));
    EXPECT_THAT(rtf, HasSubstr("\\tx960\r\n"
                               "\\plain \\fs20 x\\{y\\}\\\\z\r\n\\par\r\n"
                               "\\plain \\fs20 \r\n\\par\r\n"
                               "\\plain \\fs20 end\\par\r\n}"));
}

TEST(TranslateHelpLine, EscapesAndTranslatesMarkup) {
    ScriptedUi ui;
    TStringDict topics;
    topics.AddTopic("Setup", "w0");
    topics.AddTopic("Contents", "w1");
    // The numbers are set by hand because no writer runs here. 12 is padded to BK0012, and 0 shows
    // that the contents topic gives CONTENTSLFB rather than BK0000.
    topics.SetHelpNumber("Setup", 12);
    topics.SetHelpNumber("Contents", 0);
    // One scratch string is passed for all the cases, so nothing left in it by one line may show
    // up in the next.
    std::string scratch;
    // With escapeOnly set, a valid jump stays as plain text, though bytes above 127 are still
    // turned into hex escapes. Without it the markup is translated, with keyword and topic name
    // matched in any case. A bracket opens markup only when the tilde follows it at once, so "[ ~
    // ]" passes through unchanged.
    const struct {
        std::string in, out;
        bool escapeOnly;
    } cases[] = {
        {"x{y}\\z", "x\\{y\\}\\\\z", false},
        {"[~JUMP Setup]", "[~JUMP Setup]", true},
        {"a [~JUMP setup] b [~REF SETUP] c\n",
         "a {\\uldb setup}{\\v BK0012} b {\\ul  SETUP}{\\v\\ul BK0012} c\n", false},
        {"[~Jump Contents][~rEf contents]",
         "{\\uldb Contents}{\\v CONTENTSLFB}{\\ul  contents}{\\v\\ul CONTENTSLFB}", false},
        {"[ ~ ] and ] alone", "[ ~ ] and ] alone", false},
        // 8-bit bytes as \'hh, also in the name of a jump (found by its bytes first).
        {"Caf\xE9 \x80 5 [~JUMP Setup \xC4]", "Caf\\'e9 \\'80 5 [~JUMP Setup \\'c4]", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // The line is translated in place, so each case works on a copy and c.in stays whole for
        // the failure text.
        std::string line = c.in;
        EXPECT_TRUE(TranslateHelpLine(line, c.escapeOnly, topics, "BK", scratch)) << c.in;
        EXPECT_EQ(line, c.out) << c.in;
    }
}

TEST(RtfWriter, BytesAbove127AreWrittenAsHexEscapesEverywhere) {
    ScriptedUi ui;
    HelpBook book;
    // The topic added first sorts last: Caf\xE9 becomes number 1 and Z\xFCrich number 2. The jump
    // and the reference below therefore point to MYBOOK0001 and MYBOOK0002.
    book.Add("Z\xFCrich", "\x93Gr\xFC\xDF\x94 \x80 5 \xFF, see [~JUMP Caf\xE9].\n");
    book.Add("Caf\xE9", "[~REF z\xFCrich]");
    const std::string rtf = Rtf(book);
    EXPECT_THAT(rtf, HasSubstr("\\tab {\\uldb Caf\\'e9}{\\v MYBOOK0001}"));
    EXPECT_THAT(rtf,
                HasSubstr("{\\fs20 $} Z\\'fcrich}\r\nK{\\footnote \\pard\\plain \\fs20 {\\fs20 K} "
                          "Z\\'fcrich}"));
    EXPECT_THAT(rtf, HasSubstr("\\plain \\fs20 \\'93Gr\\'fc\\'df\\'94 \\'80 5 \\'ff, see "
                               "{\\uldb Caf\\'e9}{\\v MYBOOK0001}.\r\n"));
    // The lower-case z finds the topic Z\xFCrich, and the text shown keeps the z.
    EXPECT_THAT(rtf, HasSubstr("{\\ul  z\\'fcrich}{\\v\\ul MYBOOK0002}"));
    // The whole file must be 7-bit, not just the places checked above. The cast matters where char
    // is signed: there a byte such as 0xE9 is negative and would never compare as 0x80 or more.
    EXPECT_TRUE(std::none_of(rtf.begin(), rtf.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST(RtfWriter, AUtf8NotebookWritesWhatWindows1252LacksAsUnicodeEscapes) {
    ScriptedUi ui;
    HelpBook book;
    // A line longer than a piece (32766 bytes), cut by it inside a two-byte letter.
    std::string longLine = "a";
    // 1 + 16383 * 2 = 32767 bytes, one more than a piece holds. The leading "a" makes the offsets
    // odd, so byte 32766 is the first half of the last letter.
    for (int i = 0; i < 16383; ++i)
        longLine += "\xC3\xA9";
    // The literal is split before the d because a hex escape takes every hex digit that follows,
    // and \xB3d would be read as one number.
    book.Add("\xC5\x81\xC3\xB3"
             "d\xC5\xBA",
             "\xE2\x82\xAC \xF0\x9F\x98\x80 \xFF\n" + longLine + "\n");
    const std::string notebook = book.Notebook();
    ASSERT_TRUE(WriteRtf(book, {}, notebook, TextEncoding::Utf8));
    const std::string rtf = ReadFileBytes(DeriveHelpPaths(notebook).rtf);
    // A letter that Windows-1252 has is written as its byte, so U+00F3 gives \'f3. The others give
    // their decimal code with "?" as the fallback: U+0141 is 321 and U+017A is 378.
    EXPECT_THAT(rtf, HasSubstr("{\\fs20 K} \\u321?\\'f3d\\u378?}"));
    // U+1F600 as its two UTF-16 halves; a byte that is not UTF-8 as the byte.
    EXPECT_THAT(rtf, HasSubstr("\\plain \\fs20 \\'80 \\u-10179?\\u-8704? \\'ff\r\n"));
    std::string escaped = "a";
    for (int i = 0; i < 16383; ++i)
        escaped += "\\'e9";
    // The letter the piece cut goes whole with the next piece.
    EXPECT_THAT(rtf, HasSubstr(escaped.substr(0, escaped.size() - 4) + "\\par\r\n\\plain \\fs20 "
                                                                       "\\'e9\r\n\\par"));
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST(TranslateHelpLine, RejectsInvalidMarkup) {
    ScriptedUi ui;
    TStringDict topics;
    const std::string longName(258, 'L'); // span "[~JUMP " + 258 = 265 characters
    topics.AddTopic(longName, "w0");
    // The name one character longer is a real topic too, so that its jump can only be refused for
    // its length and not for a missing topic.
    topics.AddTopic(longName + "x", "w1");
    topics.AddTopic("Setup", "w2");
    topics.AddTopic("a{b", "w3");
    // Every topic used below has a number, which leaves the markup itself as the reason for each
    // refusal.
    for (const char* n : {"Setup", "a{b"})
        topics.SetHelpNumber(n, 1);
    topics.SetHelpNumber(longName, 2);
    topics.SetHelpNumber(longName + "x", 3);
    std::string scratch;
    std::string ok = "[~JUMP " + longName + "]";
    // The longest span that is accepted: 7 characters of "[~JUMP " and 258 of name make 265, not
    // counting the closing bracket. One character more fails in the list below.
    EXPECT_TRUE(TranslateHelpLine(ok, false, topics, "P", scratch));
    for (const std::string& bad : {
             std::string("[~LINK Setup]"),    // unknown keyword
             std::string("[~JUMPSetup]"),     // no blank
             std::string("[~JUMP Setup"),     // no "]"
             std::string("ok ] [~REF Setup"), // the "]" before the opening does not count
             std::string("[~JUMP Nowhere]"),  // not a topic
             std::string("[~REF a{b]"),       // names are looked up escaped
             "[~JUMP " + longName + "x]",     // span of 266
         }) {
        std::string line = bad;
        EXPECT_FALSE(TranslateHelpLine(line, false, topics, "P", scratch)) << bad;
    }
}

TEST(RtfWriter, InvalidMarkupStopsWithMessage44AndTheLineStart) {
    // In each case the first line is valid, so the message must show the line that failed and not
    // the start of the topic. The first shown text is exactly 40 characters and breaks off inside
    // "hand". The other two show that a short line reads the same with or without its line end.
    const struct {
        const char* text;
        const char* shown; // the first 40 characters, never the line end
    } cases[] = {
        {"ok\nA tilde link [~LINK Good] written by hand, and more text after it\n",
         "A tilde link [~LINK Good] written by han"},
        {"ok\n[~JUMP Nowhere]\nmore\n", "[~JUMP Nowhere]"},
        {"ok\n[~JUMP Nowhere]", "[~JUMP Nowhere]"},
    };
    for (const auto& c : cases) {
        // A new ScriptedUi for each case lets the boxes be counted from zero.
        ScriptedUi ui;
        HelpBook book;
        // Good is valid and sorts before Hand, so one topic is already written when the bad line
        // is reached, and the message has to name the second.
        book.Add("Good", "fine\n");
        book.Add("Hand", c.text);
        EXPECT_FALSE(WriteRtf(book, {}, book.Notebook()));
        EXPECT_THAT(ui.texts(), ElementsAre(std::string("Invalid LeafCommand found in topic "
                                                        "'Hand' in line '") +
                                            c.shown + "'"));
        // An ASSERT, because the next line reads the first box and must not run when there is
        // none.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    }
}

TEST(RtfWriter, InvalidMarkupInAUtf8NotebookShowsItsNameAndLineInTheMessage) {
    ScriptedUi ui;
    HelpBook book;
    book.Add("\xC5\x81\xC3\xB3"
             "d\xC5\xBA",
             "[~JUMP Caf\xC3\xA9]\n");
    EXPECT_FALSE(WriteRtf(book, {}, book.Notebook(), TextEncoding::Utf8));
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic '\xC5\x81\xC3\xB3"
                                        "d\xC5\xBA' in line '[~JUMP Caf\xC3\xA9]'"));
}

TEST(RtfWriter, InvalidMarkupInAWindows1252NotebookShowsItsNameAndLineInUtf8) {
    ScriptedUi ui;
    HelpBook book;
    book.Add("Caf\xE9", "[~JUMP Th\xE9]\n");
    EXPECT_FALSE(WriteRtf(book, {}, book.Notebook()));
    // Message text is UTF-8 whatever the notebook uses, so the single byte E9 appears as C3 A9,
    // both in the topic name and in the quoted line.
    EXPECT_THAT(ui.texts(), ElementsAre("Invalid LeafCommand found in topic 'Caf\xC3\xA9' in "
                                        "line '[~JUMP Th\xC3\xA9]'"));
}

TEST(RtfWriter, MissingWorkFileIsReportedWithTheTopicName) {
    ScriptedUi ui;
    HelpBook book;
    // The topic is entered in the list directly, with a path where no file was made, so that
    // opening its text fails.
    book.topics.AddTopic("Lost", book.dir.file("nowhere"));
    EXPECT_FALSE(WriteRtf(book, {}, book.Notebook()));
    EXPECT_THAT(ui.texts(), ElementsAre("Error occurred when opening Topic file : Lost"));
}

// Notes what the progress lines show, in order.
class RecordingProgress final : public HelpProgress {
public:
    // Steps and details go into one list with a prefix each, so a test can check how the two kinds
    // follow one another and not just what each of them said.
    void SetStep(const std::string& text) override { lines.push_back("step " + text); }
    void SetDetail(const std::string& text) override { lines.push_back("detail " + text); }
    std::vector<std::string> lines;
};

TEST(HelpGeneration, WritesTheFilesInOrderAndTellsEachStep) {
    ScriptedUi ui;
    HelpBook book;
    // Added in reverse, so the details "Alpha", "Beta" expected below show that the topics are
    // written in sorted order.
    book.Add("Beta", "b\n");
    book.Add("Alpha", "a\n");
    const HelpPaths paths = DeriveHelpPaths(book.Notebook());
    HelpSettings settings;
    settings.title = "T";
    RecordingProgress progress;
    bool windowMade = false;
    // The callback runs in the middle of WriteHelpSources, which is the only moment when the
    // half-written state can be seen. Its result decides whether the generation goes on; true lets
    // it finish.
    EXPECT_TRUE(WriteHelpSources(book.topics, paths, settings, progress, [&] {
        // The window comes once the RTF file is begun, before any progress is shown; the
        // file takes its name only when it is complete.
        EXPECT_FALSE(FileThere(paths.rtf));
        // While it is being written, the topic file is in the same folder under a name that starts
        // with a dot and the final name, for example ".MYBOOK.RTF" with anything after it. Hence
        // the search for a prefix below instead of an exact name.
        const std::string hidden = "." + std::filesystem::path(paths.rtf).filename().string();
        EXPECT_TRUE(std::any_of(
            std::filesystem::directory_iterator(std::filesystem::path(paths.rtf).parent_path()),
            std::filesystem::directory_iterator(), [&](const auto& entry) {
                return entry.path().filename().string().rfind(hidden, 0) == 0;
            }));
        EXPECT_TRUE(progress.lines.empty());
        windowMade = true;
        return true;
    }));
    // Without this check a callback that was never called would let the test pass with none of its
    // inner checks made.
    EXPECT_TRUE(windowMade);
    EXPECT_THAT(progress.lines,
                ElementsAre("step Writing Contents", "detail " + paths.rtf, "step Writing Topics",
                            "detail Alpha", "detail Beta", "step Compiling the project",
                            "detail " + paths.project));
    EXPECT_TRUE(FileThere(paths.project));
    EXPECT_TRUE(FileThere(paths.rtf));
    EXPECT_THAT(ui.boxes, IsEmpty());
}

// The progress lines are message text: the paths and topic names with every character, a
// Windows-1252 notebook's names converted.
TEST(HelpGeneration, TellsPathsAndNamesWithEveryCharacter) {
    // The name holds characters of one, two, three and four UTF-8 bytes, so a conversion that
    // handles only some lengths would show. The literal is split so that the d is not taken into
    // the hex escape.
    const std::string utf8Name = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5 \xF0\x9F\x98\x80";
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        ScriptedUi ui;
        HelpBook book;
        const bool utf8 = encoding == TextEncoding::Utf8;
        book.Add(utf8 ? utf8Name : "Caf\xE9", "text\n");
        // The file name is the same UTF-8 text in both rounds. The encoding describes what is in
        // the notebook, not its path, so the path must come through unchanged even for
        // Windows-1252.
        const HelpPaths paths = DeriveHelpPaths(book.Notebook(utf8Name + ".LFB"));
        HelpSettings settings;
        settings.title = "T";
        RecordingProgress progress;
        // An empty callback is allowed: there is then no window to make, and the generation runs
        // to its end.
        EXPECT_TRUE(WriteHelpSources(book.topics, paths, settings, progress, {}, encoding));
        EXPECT_THAT(progress.lines,
                    ElementsAre("step Writing Contents", "detail " + paths.rtf,
                                "step Writing Topics",
                                "detail " + (utf8 ? utf8Name : std::string("Caf\xC3\xA9")),
                                "step Compiling the project", "detail " + paths.project));
        // Makes sure that the path compared above really contains the special characters;
        // otherwise the detail lines would prove nothing about them.
        EXPECT_NE(paths.rtf.find(utf8Name), std::string::npos);
    }
}

TEST(HelpGeneration, NoWindowForTheProgressIsOutOfMemory) {
    ScriptedUi ui;
    HelpBook book;
    book.Add("A", "a\n");
    const HelpPaths paths = DeriveHelpPaths(book.Notebook());
    SilentHelpProgress progress;
    // A callback that returns false ends the generation with the out-of-memory message, before the
    // project file is written.
    EXPECT_FALSE(
        WriteHelpSources(book.topics, paths, HelpSettings{}, progress, [] { return false; }));
    EXPECT_THAT(ui.texts(), ElementsAre("No more memory is available. Please stop other "
                                        "applications and retry."));
    EXPECT_FALSE(FileThere(paths.project));
}

TEST(HelpGeneration, ReportsAnRtfFileThatCannotBeMade) {
    ScriptedUi ui;
    HelpBook book;
    book.Add("A", "a\n");
    // The folders in this path are not created, so the topic file cannot be opened. The message
    // gives the derived path, where .RTF has taken the place of .LFB.
    const std::string notebook = book.dir.file("missing/folder/X.LFB");
    SilentHelpProgress progress;
    HelpSettings settings;
    settings.title = "T";
    EXPECT_FALSE(WriteHelpSources(book.topics, DeriveHelpPaths(notebook), settings, progress));
    EXPECT_THAT(ui.texts(), ElementsAre("Error occurred when opening RTF file : " +
                                        book.dir.file("missing/folder/X.RTF")));
}

} // namespace
} // namespace lfb::test

namespace lfb::test {
namespace {

// A notebook opened with its texts still in its file is written from there: no work file is
// made, and the topic file is the one its work files give.
TEST(RtfWriter, ReadsTopicsWithoutWorkFilesFromTheNotebookFile) {
    ScriptedUi ui;
    TempDir tmp;
    const std::string notebook = tmp.file("MYBOOK.LFB");
    const char ctrlZ = 26;
    // The texts hold what two ways of reading could treat differently: \r\n, a lone \r, a Ctrl-Z
    // in the middle, no text at all and a last line without an end. The topic file must come out
    // the same from both sources.
    WriteFileBytes(notebook, NotebookBytes(kNotebookVersion)
                                 .topic("Alpha", 0, 1, "See [~JUMP Beta] now.\r\nlone\rcr\n")
                                 .topic("Beta", 0, 1, std::string("cut") + ctrlZ + "after\n")
                                 .topic("Empty", 0, 1, "")
                                 .topic("Gamma", 0, 1, "no end [~REF alpha]")
                                 .str());
    Notebook book;
    book.workDir = *MakeWorkDir();
    ASSERT_TRUE(LoadNotebook(book, notebook));
    // Counts the entries in the work folder at the moment of the call, so it can be asked after
    // the generation has run.
    const auto workFiles = [&] {
        return std::distance(std::filesystem::directory_iterator(book.workDir),
                             std::filesystem::directory_iterator());
    };
    const HelpPaths paths = DeriveHelpPaths(notebook);
    SilentHelpProgress progress;
    ASSERT_TRUE(WriteHelpSources(book.topics, paths, HelpSettings{}, progress));
    // Kept in memory because the second generation writes to the same path and replaces this
    // result.
    const std::string fromFile = ReadFileBytes(paths.rtf);
    EXPECT_EQ(workFiles(), 0);
    // Asking for each topic's work path moves the texts to work files, so that the generation
    // below reads from those instead of from the notebook.
    for (const std::string& name : book.topics.SortedNames())
        ASSERT_TRUE(book.topics.WorkPathOf(name));
    ASSERT_TRUE(WriteHelpSources(book.topics, paths, HelpSettings{}, progress));
    EXPECT_EQ(ReadFileBytes(paths.rtf), fromFile);
    EXPECT_THAT(ui.boxes, IsEmpty());
    RemoveWorkArea(book);
}

} // namespace
} // namespace lfb::test
