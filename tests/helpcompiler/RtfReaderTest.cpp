#include "helpcompiler/RtfReader.h"

#include "TempDir.h"
#include "WorkedExample.h"
#include "fileio/PosixFile.h"
#include "helpcompiler/Hotspots.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace lfb::hc {
namespace {

struct Read {
    HelpDocument doc;
    Diagnostics diagnostics;
    RtfResult result;
};

Read ReadText(const std::string& rtf) {
    Read r;
    r.result = ReadRtf(rtf, "T.RTF", r.doc, r.diagnostics);
    return r;
}

std::string VisibleText(const Read& r, const Paragraph& p) {
    std::string s;
    for (const Run& run : p.runs)
        if (!r.doc.formats.at(run.format).hidden)
            s += run.text;
    return s;
}

TEST(RtfReader, WorkedExample) {
    Read r = ReadText(test::WorkedExampleRtf());
    ASSERT_EQ(r.result, RtfResult::Read);
    EXPECT_TRUE(r.diagnostics.all().empty());
    ASSERT_EQ(r.doc.topics.size(), 3u);
    const Topic& contents = r.doc.topics[0];
    EXPECT_EQ(contents.title, "Contents");
    EXPECT_EQ(contents.contexts, std::vector<std::string>{"CONTENTSLFB"});
    EXPECT_EQ(contents.keywords, std::vector<std::string>{"Contents"});
    EXPECT_EQ(contents.browse, "MYBOOK:0000");

    const Topic& alpha = r.doc.topics[1];
    EXPECT_EQ(alpha.title, "Alpha");
    EXPECT_EQ(alpha.contexts, std::vector<std::string>{"MYBOOK0001"});
    EXPECT_EQ(alpha.browse, "MYBOOK:0001");
    ASSERT_EQ(alpha.paragraphs.size(), 4u); // heading, empty line, text, trailing empty line
    EXPECT_EQ(VisibleText(r, alpha.paragraphs[0]), "Alpha");
    const CharFormat& heading = r.doc.formats.at(alpha.paragraphs[0].runs[0].format);
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(heading.halfPoints, 30);
    EXPECT_EQ(heading.rgb, 0x0000FFu);
    EXPECT_EQ(heading.face, "ms sans serif");
    EXPECT_EQ(heading.family, FontFamily::Swiss);
    EXPECT_EQ(VisibleText(r, alpha.paragraphs[1]), "");
    const Paragraph& see = alpha.paragraphs[2];
    EXPECT_EQ(VisibleText(r, see), "See Beta now.");
    ASSERT_EQ(see.format.tabs.size(), 1u);
    EXPECT_EQ(see.format.tabs[0].twips, 360);
    auto segments = SplitSegments(see, r.doc.formats);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].kind, SegmentKind::Jump);
    EXPECT_EQ(segments[1].context, "MYBOOK0002");

    const Topic& beta = r.doc.topics[2];
    segments = SplitSegments(beta.paragraphs[2], r.doc.formats);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].kind, SegmentKind::Popup);
    EXPECT_EQ(segments[1].context, "MYBOOK0001");
    EXPECT_EQ(beta.paragraphs[2].runs[segments[1].firstRun].text, " Alpha");
}

TEST(RtfReader, EscapesAndSpecialCharacters) {
    Read r = ReadText("{\\rtf1 x\\{y\\}\\\\z \\'e9\\tab a\\line b\\~c\\u233?d\\emdash\n\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    ASSERT_EQ(r.doc.topics.size(), 1u);
    EXPECT_EQ(VisibleText(r, r.doc.topics[0].paragraphs[0]), "x{y}\\z \xe9\ta\nb\x01"
                                                             "c\xe9"
                                                             "d\x97");
}

TEST(RtfReader, UnicodeCharactersAndTheirFallbacks) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"\\u8364\\'80 \\u8220\\'93q\\u8221\\'94 \\u8212\\'97", "\x80 \x93q\x94 \x97"},
        {"\\u8364?", "\x80"},                 // mapped: the fallback is skipped
        {"\\u8722\\'2d1", "-1"},              // a minus sign Windows-1252 lacks: the fallback
        {"\\uc2\\u8800\\'3d/x", "=/x"},       // a two-character fallback
        {"\\uc0\\u8800 x", "?x"},              // no fallback
        {"\\u-3913\\'3f", "?"},               // U+F0B7, a symbol font's private character
        {"\\u233\\'e9\\u252?", "\xe9\xfc"}, // Latin-1 characters
    };
    for (const auto& c : cases) {
        Read r = ReadText(std::string("{\\rtf1 ") + c.rtf + "\\par}");
        ASSERT_EQ(r.result, RtfResult::Read) << c.rtf;
        EXPECT_EQ(VisibleText(r, r.doc.topics[0].paragraphs[0]), c.text) << c.rtf;
    }
}

// A character Windows-1252 lacks keeps the writer's fallback; the topic is named once, in the
// compiler's usual form, wherever its text is shown (body or footnote), never for what is
// skipped.
TEST(RtfReader, ACharacterWithoutAnAnsiByteNamesItsTopic) {
    const struct {
        const char* what;
        const char* rtf;
        std::vector<std::string> warnings;
    } cases[] = {
        {"in Windows-1252", "\\u8364\\'80 \\u233?", {}},
        {"once a topic",
         "a\\u8800=b\\u8801=\\par\\page c\\u9731?",
         {"Warning 4657: Character U+2260 is not in the Windows-1252 code page; its fallback is "
          "used in topic 1 of file 'T.RTF'.",
          "Warning 4657: Character U+2603 is not in the Windows-1252 code page; its fallback is "
          "used in topic 2 of file 'T.RTF'."}},
        {"in a title", "${\\footnote T\\u8800=}x",
         {"Warning 4657: Character U+2260 is not in the Windows-1252 code page; its fallback is "
          "used in topic 1 of file 'T.RTF'."}},
        {"without a fallback", "\\uc0\\u8800 x",
         {"Warning 4657: Character U+2260 is not in the Windows-1252 code page; its fallback is "
          "used in topic 1 of file 'T.RTF'."}},
        {"skipped", "{\\*\\generator \\u8800?}{\\info x\\u8800?}x", {}},
    };
    for (const auto& c : cases) {
        Read r = ReadText(std::string("{\\rtf1 ") + c.rtf + "\\par}");
        ASSERT_EQ(r.result, RtfResult::Read) << c.what;
        std::vector<std::string> warnings;
        for (const Diagnostic& d : r.diagnostics.all())
            warnings.push_back(Diagnostics::format(d));
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// The characters that stand for a Unicode character end with their group: what follows the
// group is text again.
TEST(RtfReader, AFallbackEndsWithItsGroup) {
    Read r = ReadText("{\\rtf1 {\\u233}?x {\\uc2\\u8800 a}bc\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    EXPECT_EQ(VisibleText(r, r.doc.topics[0].paragraphs[0]), "\xe9?x abc");
}

// A topic file saved again by a word processor: starred footnotes, "page break before".
TEST(RtfReader, WordProcessorFootnotesAndPageBreaks) {
    Read r = ReadText("{\\rtf1{\\*\\generator Writer;}\\pard\\plain{\\super #}{\\*\\footnote "
                      "\\pard\\plain{\\super #} A}${\\*\\footnote $ First}K{\\*\\footnote K one}"
                      "First text\\par\\pard\\plain\\pagebb #{\\*\\footnote # B}"
                      "{\\*\\bkmkstart x}Second\\par\\pard\\pagebb0 still second\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    EXPECT_TRUE(r.diagnostics.all().empty());
    ASSERT_EQ(r.doc.topics.size(), 2u);
    const Topic& first = r.doc.topics[0];
    EXPECT_EQ(first.contexts, std::vector<std::string>{"A"});
    EXPECT_EQ(first.title, "First");
    EXPECT_EQ(first.keywords, std::vector<std::string>{"one"});
    ASSERT_EQ(first.paragraphs.size(), 1u);
    EXPECT_EQ(VisibleText(r, first.paragraphs[0]), "First text");
    const Topic& second = r.doc.topics[1];
    EXPECT_EQ(second.contexts, std::vector<std::string>{"B"});
    ASSERT_EQ(second.paragraphs.size(), 2u);
    EXPECT_EQ(VisibleText(r, second.paragraphs[0]), "Second");
}

TEST(RtfReader, ParagraphAndCharacterControls) {
    Read r = ReadText("{\\rtf1{\\fonttbl\\f0\\froman Times;\\f3\\fmodern Courier New;}"
                      "\\pard\\keepn\\qc\\li720\\fi-360\\tqr\\tx2880 {\\f3\\i\\strike S}\\par"
                      "\\pard \\b bold\\b0 {\\ul u}\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    const Topic& t = r.doc.topics[0];
    const ParagraphFormat& f = t.paragraphs[0].format;
    EXPECT_TRUE(f.keepWithNext);
    EXPECT_EQ(f.align, ParagraphFormat::Align::Center);
    EXPECT_EQ(f.leftIndent, 720);
    EXPECT_EQ(f.firstIndent, -360);
    ASSERT_EQ(f.tabs.size(), 1u);
    EXPECT_EQ(f.tabs[0].align, TabStop::Align::Right);
    const CharFormat& s = r.doc.formats.at(t.paragraphs[0].runs[0].format);
    EXPECT_EQ(s.face, "Courier New");
    EXPECT_EQ(s.family, FontFamily::Modern);
    EXPECT_TRUE(s.italic);
    EXPECT_TRUE(s.strike);
    EXPECT_FALSE(t.paragraphs[1].format.keepWithNext);
    EXPECT_TRUE(r.doc.formats.at(t.paragraphs[1].runs[0].format).bold);
    EXPECT_FALSE(r.doc.formats.at(t.paragraphs[1].runs[1].format).bold);
    EXPECT_EQ(r.doc.formats.at(t.paragraphs[1].runs[0].format).face, "Times");
}

TEST(RtfReader, FootnoteForms) {
    Read r = ReadText("{\\rtf1 K{\\footnote K one; two ;;three}K{\\footnote Kitchen}"
                      "!{\\footnote ! BrowseButtons()}{\\super\\chftn}{\\footnote\\chftn  a note}"
                      "${\\footnote First}${\\footnote Second}#{\\footnote a.b_c}Text\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    ASSERT_EQ(r.doc.topics.size(), 1u);
    const Topic& t = r.doc.topics[0];
    EXPECT_EQ(t.keywords, (std::vector<std::string>{"one", "two", "three", "Kitchen"}));
    EXPECT_EQ(t.macros, std::vector<std::string>{"BrowseButtons()"});
    EXPECT_EQ(t.title, "First");
    EXPECT_EQ(t.contexts, std::vector<std::string>{"a.b_c"});
    EXPECT_EQ(VisibleText(r, t.paragraphs[0]), "Text"); // marks are not text
}

TEST(RtfReader, ATitleIsCutToTheFormatsLimit) {
    const std::string longest(kMaxTitleLength, 'a');
    for (const std::string& title : {longest, longest + "bc"}) {
        Read r = ReadText("{\\rtf1 ${\\footnote " + title + "}x}");
        ASSERT_EQ(r.doc.topics.size(), 1u);
        EXPECT_EQ(r.doc.topics[0].title, longest);
        EXPECT_EQ(r.diagnostics.has(diag::TitleTooLong), title != longest);
    }
}

TEST(RtfReader, TopicBoundaries) {
    // An empty part before the first page break is no topic; a topic without paragraphs
    // still gets one, so that every topic has its own place.
    Read r = ReadText("{\\rtf1\n\\par \\page\n#{\\footnote # A}\\page #{\\footnote # B}x}");
    ASSERT_EQ(r.result, RtfResult::Read);
    ASSERT_EQ(r.doc.topics.size(), 2u);
    EXPECT_EQ(r.doc.topics[0].contexts[0], "A");
    EXPECT_EQ(r.doc.topics[0].paragraphs.size(), 1u);
    EXPECT_EQ(r.doc.topics[1].contexts[0], "B");
    EXPECT_EQ(VisibleText(r, r.doc.topics[1].paragraphs[0]), "x");
    EXPECT_EQ(r.doc.topics[1].numberInFile, 2);
}

TEST(RtfReader, SkipsDestinationsItDoesNotShow) {
    Read r = ReadText("{\\rtf1{\\*\\generator Writer 1;}{\\stylesheet{\\s0 Normal;}}{\\header h}"
                      "{\\pict 0102}{\\*\\unknown {nested} x}{\\info{\\title T}{\\*\\company C}}"
                      "\\b shown\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    ASSERT_EQ(r.doc.topics.size(), 1u);
    EXPECT_EQ(VisibleText(r, r.doc.topics[0].paragraphs[0]), "shown");
}

struct BadCase {
    const char* name;
    std::string rtf;
    int number;
    bool error;
    const char* offset; // expected in the message, or ""
};

class RtfDiagnostics : public ::testing::TestWithParam<BadCase> {};

TEST_P(RtfDiagnostics, Reported) {
    Read r = ReadText(GetParam().rtf);
    ASSERT_TRUE(r.diagnostics.has(GetParam().number));
    EXPECT_EQ(r.diagnostics.all().size(), 1u) << r.diagnostics.all().back().text;
    EXPECT_EQ(r.diagnostics.hasErrors(), GetParam().error);
    if (*GetParam().offset) {
        EXPECT_NE(r.diagnostics.all()[0].text.find(GetParam().offset), std::string::npos)
            << r.diagnostics.all()[0].text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfDiagnostics,
    ::testing::Values(
        BadCase{"ExtraClosingBrace", "{\\rtf1 a}} b}", 4639, true, "0x8"},
        BadCase{"UnclosedGroup", "{\\rtf1 {\\b a", 4639, true, "0xC"},
        BadCase{"DeepNesting", "{\\rtf1 " + std::string(100000, '{'), 4639, true, ""},
        BadCase{"BadHexEscape", "{\\rtf1 \\'zz}", 4639, true, ""},
        BadCase{"HugeFootnote", "{\\rtf1 #{\\footnote " + std::string(100000, 'x') + "}}", 4211,
                true, ""},
        BadCase{"LongContext", "{\\rtf1 #{\\footnote " + std::string(300, 'x') + "}}", 4072, true,
                ""},
        BadCase{"UnclosedFootnote", "{\\rtf1 #{\\footnote A}x\\page #{\\footnote B x\\par more}",
                4639, true, ""},
        BadCase{"LongTitle", "{\\rtf1 ${\\footnote " + std::string(129, 't') + "}x}", 4251, false,
                ""},
        BadCase{"InvalidContext", "{\\rtf1 #{\\footnote # two words}}", 4031, false, ""},
        BadCase{"LongParagraph", "{\\rtf1 " + std::string(40000, 'x') + "\\par}", 4639, true, ""},
        BadCase{"NotRtf", "[OPTIONS]\n", 4616, false, ""}),
    [](const auto& info) { return info.param.name; });

Read ReadFile(const std::string& path) {
    Read r;
    const FileDescriptor in = OpenFile(path, O_RDONLY);
    DocumentSink sink(r.doc);
    r.result = ReadRtfFile(in.get(), "T.RTF", sink, r.diagnostics);
    return r;
}

// Everything the reader made of a document, formats applied, for comparing two readings.
std::string Described(const Read& r) {
    std::string s = std::to_string(static_cast<int>(r.result)) + "\n";
    for (const Diagnostic& d : r.diagnostics.all())
        s += Diagnostics::format(d) + "\n";
    for (const Topic& t : r.doc.topics) {
        s += "topic " + t.title + "|" + t.browse + "|";
        for (const std::string& c : t.contexts)
            s += c + ",";
        for (const std::string& k : t.keywords)
            s += k + ";";
        for (const Paragraph& p : t.paragraphs) {
            s += "\n  par " + std::to_string(p.format.leftIndent) + " " +
                 std::to_string(p.format.tabs.size()) + ":";
            for (const Run& run : p.runs) {
                const CharFormat& f = r.doc.formats.at(run.format);
                s += "[" + f.face + " " + std::to_string(f.halfPoints) + (f.bold ? "b" : "") +
                     (f.hidden ? "v" : "") + (f.doubleUnderline ? "J" : "") + "]" + run.text;
            }
        }
        s += "\n";
    }
    return s;
}

// A file is read a piece at a time (256 KB); whatever stands where one piece ends, a control
// word, its parameter, an escape, a Unicode character with its fallback, a footnote, the
// reading is the same as of the whole text at once.
TEST(RtfReader, AFileReadInPiecesGivesWhatTheWholeTextGives) {
    const std::string unit =
        "\\par \\pard\\li-360\\tx720 {\\b\\fs28 bold}\\'e9\\u8364\\'80 "
        "\\uc2\\u8800 ab{\\uldb jump}{\\v CTX}\\tab x\\page\n"
        "#{\\footnote CTX}${\\footnote A title}K{\\footnote key one;two}\n";
    std::string body;
    while (body.size() < (std::size_t{257} << 10))
        body += unit;
    lfb::test::TempDir dir;
    // Shifting the text moves every kind of place in the unit onto the end of the first piece.
    for (std::size_t shift = 0; shift < unit.size(); shift += 5) {
        const std::string rtf = std::string(shift, ' ') +
                                "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}" + body + "}";
        const std::string expected = Described(ReadText(rtf));
        EXPECT_EQ(Described(ReadFile(dir.write("T.RTF", rtf).string())), expected)
            << "shifted by " << shift;
    }
    // A reason with its byte offset counts from the start of the file, not of the piece.
    const std::string broken = "{\\rtf1 " + body + "}}";
    EXPECT_EQ(Described(ReadFile(dir.write("B.RTF", broken).string())),
              Described(ReadText(broken)));
}

TEST(RtfReader, LongestParagraphTheWriterMakesIsRead) {
    // Escaping doubles the line in RTF; the text itself stays within the limit.
    std::string line;
    for (int i = 0; i < 32766; ++i)
        line += "\\{";
    Read r = ReadText("{\\rtf1 " + line + "\\par}");
    ASSERT_EQ(r.result, RtfResult::Read);
    EXPECT_EQ(VisibleText(r, r.doc.topics[0].paragraphs[0]).size(), 32766u);
}

} // namespace
} // namespace lfb::hc
