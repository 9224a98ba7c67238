/*
 * Checks how a path's bytes become Windows-1252 message text: UTF-8 sequences are converted,
 * characters that Windows-1252 lacks appear as their code point, and bytes that are not UTF-8 stay
 * as they are.
 */
#include "messages/ShownPath.h"
#include "messages/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace lfb {
namespace {

struct ShownPathCase {
    const char* what;
    std::string path;  // the file system's bytes
    std::string shown; // Windows-1252 message text
};

TEST(ShownPath, ConvertsUtf8ToWindows1252AndKeepsOtherBytes) {
    // In the cut-short case C3 is followed by a slash, not a continuation byte, so C3 is kept
    // alone and decoding goes on at the slash; the later C3 A9 still becomes E9.
    const ShownPathCase cases[] = {
        {"ASCII", "/tmp/x/notes.LFB", "/tmp/x/notes.LFB"},
        {"accents", "/tmp/x/R\xC3\xA9sum\xC3\xA9.LFB", "/tmp/x/R\xE9sum\xE9.LFB"},
        {"euro sign outside Latin-1", "/tmp/\xE2\x82\xAC.LFB", "/tmp/\x80.LFB"},
        {"Greek letter", "/tmp/\xCE\xB1.LFB", "/tmp/<U+03B1>.LFB"},
        {"beyond the BMP", "/tmp/\xF0\x9F\x98\x80", "/tmp/<U+1F600>"},
        {"Latin-1 bytes", "/tmp/R\xE9sum\xE9.LFB", "/tmp/R\xE9sum\xE9.LFB"},
        {"cut-short sequence then UTF-8", "/tmp/\xC3/\xC3\xA9", "/tmp/\xC3/\xE9"},
        {"empty", "", ""},
    };
    for (const ShownPathCase& c : cases)
        EXPECT_EQ(ShownPath(c.path).text(), c.shown) << c.what;
}

TEST(ShownPath, IsAMessageArgument) {
    const std::string path = "/tmp/x/R\xC3\xA9sum\xC3\xA9.LFB";
    EXPECT_EQ(FormatCut(256, "Leafbook '%s' has changed.", ShownPath(path)),
              "Leafbook '/tmp/x/R\xE9sum\xE9.LFB' has changed.");
}

} // namespace
} // namespace lfb
