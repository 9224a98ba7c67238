#include "messages/Messages.h"
#include "messages/ShownPath.h"

#include "ScriptedUi.h"
#include "TextSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace lfb {
namespace {

using test::kTextSamples;
using test::TextSample;

constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every sample reaches the box as its UTF-8: as a file name, as a name of a UTF-8 notebook and,
// where Windows-1252 has it, as a name of a Windows-1252 notebook.
TEST(MessageText, EveryCharacterReachesTheBoxInUtf8) {
    test::ScriptedUi ui;
    for (const TextSample& s : kTextSamples) {
        SCOPED_TRACE(s.label);
        const std::string path = std::string("/tmp/") + s.utf8 + ".lfb";
        ui.boxes.clear();
        ShowError("Leafbook '%s' has changed.", ShownPath(path));
        AskYesNoCancel(nullptr, "Organizer", "Topic '%s' holds %s.",
                       MessageText(s.utf8, TextEncoding::Utf8), "this");
        if (s.windows1252)
            InfoBox(nullptr, "Organizer", "Can not find '%s'",
                    MessageText(s.windows1252, TextEncoding::Windows1252));
        ASSERT_GE(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[0].text, "Leafbook '" + path + "' has changed.");
        EXPECT_EQ(ui.boxes[1].text, std::string("Topic '") + s.utf8 + "' holds this.");
        if (s.windows1252) {
            ASSERT_EQ(ui.boxes.size(), 3u);
            EXPECT_EQ(ui.boxes[2].text, std::string("Can not find '") + s.utf8 + "'");
        }
    }
}

TEST(MessageText, BytesThatAreNotUtf8ShowAsTheReplacementCharacter) {
    struct Case {
        const char* what;
        std::string bytes, shown;
    };
    const Case cases[] = {
        {"Latin-1 bytes", "R\xE9sum\xE9.LFB", std::string("R") + kReplacement + "sum" +
                                                  kReplacement + ".LFB"},
        {"cut-short sequence then UTF-8", "\xC3/\xC3\xA9", std::string(kReplacement) + "/\xC3\xA9"},
        {"a surrogate's bytes", "a\xED\xA0\x80z", "a" + Repeated(kReplacement, 3) + "z"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownPath(c.bytes).text(), c.shown) << c.what;
        EXPECT_EQ(MessageText(c.bytes, TextEncoding::Utf8), c.shown) << c.what;
    }
}

TEST(MessageText, AWindows1252NotebooksBytesAreEachACharacter) {
    // Including the five bytes Windows-1252 leaves undefined (the C1 controls of that number).
    EXPECT_EQ(MessageText("Caf\xE9 \x80 \x81", TextEncoding::Windows1252),
              "Caf\xC3\xA9 \xE2\x82\xAC \xC2\x81");
}

// The edge's reading of a message: UTF-8 as it is; a byte that is not (8-bit program text
// that came in unconverted) as its Windows-1252 character, never lost.
TEST(ShownMessageUtf8, KeepsUtf8AndReadsOtherBytesAsWindows1252) {
    EXPECT_EQ(ShownMessageUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA"), "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    EXPECT_EQ(ShownMessageUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
}

// Messages are cut at a number of characters, as the program's buffers held them, and never
// inside a character.
TEST(FormatCut, CutsAtCharactersNotBytes) {
    const std::string cjk = "\xE6\x97\xA5"; // 日
    EXPECT_EQ(FormatCut(256, "%s", Repeated(cjk, 300)), Repeated(cjk, 255));
    EXPECT_EQ(FormatCut(8, "ab%s", Repeated("\xF0\x9F\x98\x80", 9)),
              "ab" + Repeated("\xF0\x9F\x98\x80", 5));
    EXPECT_EQ(std::string(LoadMessage(msg::OpenError, "x", ShownPath(Repeated(cjk, 300)))),
              FormatCut(kMessageBufferSize, LoadMessage(msg::OpenError), "x",
                        ShownPath(Repeated(cjk, 300))));
}

TEST(ShownName, ShortensAfter40CharactersOfEitherEncoding) {
    EXPECT_EQ(ShownName(Repeated("\xC5\x81", 41), TextEncoding::Utf8),
              Repeated("\xC5\x81", 40) + "...");
    EXPECT_EQ(ShownName(Repeated("\xC5\x81", 40), TextEncoding::Utf8), Repeated("\xC5\x81", 40));
    EXPECT_EQ(ShownName(std::string(45, '\xE9'), TextEncoding::Windows1252),
              Repeated("\xC3\xA9", 40) + "...");
}

} // namespace
} // namespace lfb
