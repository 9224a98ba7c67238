#include "store/TopicNameText.h"

#include <gtest/gtest.h>

namespace lfb {
namespace {

TEST(TopicNameText, ControlCharactersAreEscapedOnOneLine) {
    const struct {
        std::string name;
        std::string shown;
        bool breaksMerge;
    } cases[] = {
        {"Plain name", "Plain name", false},
        {"C:\\NOTES\\A", "C:\\NOTES\\A", false}, // no control character: as it is
        {"caf\xe9 \x80", "caf\xe9 \x80", false},
        {"two\nlines", "two\\nlines", true},
        {"dos\r\nend", "dos\\r\\nend", true},
        {"tab\there\\", "tab\\there\\\\", false},
        {std::string("nul\0x", 5), "nul\\x00x", true},
        {"ctrl-z\x1a", "ctrl-z\\x1A", true},
        {"del\x7f", "del\\x7F", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OneLineName(c.name), c.shown) << c.shown;
        EXPECT_EQ(NameBreaksMergedFile(c.name), c.breaksMerge) << c.shown;
    }
}

} // namespace
} // namespace lfb
