#include "helpcompiler/ContextHash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lfb::hc {
namespace {

// The hash as viewers compute it for valid context strings, written out on its own.
std::uint32_t ViewerHash(const std::string& s) {
    std::uint32_t h = 0;
    for (char c : s) {
        int x = 0;
        if (c >= 'A' && c <= 'Z')
            x = c - 'A' + 17;
        if (c >= 'a' && c <= 'z')
            x = c - 'a' + 17;
        if (c >= '1' && c <= '9')
            x = c - '0';
        if (c == '0')
            x = 10;
        if (c == '.')
            x = 12;
        if (c == '_')
            x = 13;
        h = h * 43 + static_cast<std::uint32_t>(x);
    }
    return h;
}

TEST(ContextHash, KnownValues) {
    EXPECT_EQ(ContextHash("A"), 17u);
    EXPECT_EQ(ContextHash("AB"), 17u * 43 + 18);
    EXPECT_EQ(ContextHash("CONTENTSLFB"), 2867005502u);
    EXPECT_EQ(ContextHash("MYBOOK0002"), 0xFC29922Du);
    EXPECT_EQ(ContextHash(""), 1u);
}

TEST(ContextHash, IgnoresLetterCase) {
    EXPECT_EQ(ContextHash("MyBook0001"), ContextHash("MYBOOK0001"));
    EXPECT_EQ(ContextHash("a.b_c"), ContextHash("A.B_C"));
}

TEST(ContextHash, AgreesWithTheViewerOnValidStrings) {
    std::mt19937 rng(7);
    const std::string alphabet = "ABCXYZabcxyz0123456789._";
    for (int i = 0; i < 2000; ++i) {
        std::string s(1 + rng() % 40, 'A');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        ASSERT_EQ(ContextHash(s), ViewerHash(s)) << s;
    }
}

TEST(ContextHash, DistinctStringsCanCollide) {
    // Two different strings with one hash: the compiler has to notice such pairs.
    EXPECT_EQ(ContextHash("RAX8JQO8"), ContextHash("6F259FT3"));
}

TEST(ContextHash, ValidStrings) {
    EXPECT_TRUE(IsValidContextString("MYBOOK0001"));
    EXPECT_TRUE(IsValidContextString("a.b_c9"));
    for (const char* bad : {"", "two words", "semi;colon", "caf\xe9", "a-b", "#x"})
        EXPECT_FALSE(IsValidContextString(bad)) << bad;
}

} // namespace
} // namespace lfb::hc
