#include "helpcompiler/ByteScan.h"

#include <gtest/gtest.h>

#include <string>

namespace lfb::hc {
namespace {

// Every special byte, at every place of stretches shorter and longer than one step of the
// scan, among ordinary bytes that include those above 0x7F (which a signed comparison would
// take for control bytes).
TEST(ByteScan, FindsTheFirstSpecialByteWhereverItIs) {
    const std::string ordinary = "ab z~\x7F\x80\xE9\xFF ";
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 50u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += ordinary[i % ordinary.size()];
        EXPECT_EQ(FindRtfSpecial(text.data(), text.size()), length);
        EXPECT_EQ(FindControlByte(text.data(), text.size()), length);
        for (std::size_t at = 0; at < length; ++at) {
            for (char special : {'\\', '{', '}', '\x00', '\x01', '\t', '\n', '\r', '\x1F'}) {
                std::string s = text;
                s[at] = special;
                if (at + 1 < length)
                    s[length - 1] = '{'; // a later one does not count
                EXPECT_EQ(FindRtfSpecial(s.data(), s.size()), at) << length << " " << at;
                const bool control = static_cast<unsigned char>(special) < 0x20;
                EXPECT_EQ(FindControlByte(s.data(), s.size()), control ? at : length)
                    << length << " " << at;
            }
        }
    }
}

TEST(ByteScan, LooksAtNothingPastTheEnd) {
    const std::string s = "plain text{";
    EXPECT_EQ(FindRtfSpecial(s.data(), s.size() - 1), s.size() - 1);
    EXPECT_EQ(FindRtfSpecial(s.data() + 5, 0), 0u);
}

} // namespace
} // namespace lfb::hc
