// The prefix codes of the LZX blocks: complete, within their length limit, and canonical.
#include "chmcompiler/Huffman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lfb::chm {
namespace {

// The Kraft sum of the lengths, 1 for a complete code.
double Kraft(const std::vector<std::uint8_t>& lengths) {
    double sum = 0;
    for (const std::uint8_t l : lengths)
        if (l != 0)
            sum += std::ldexp(1.0, -l);
    return sum;
}

TEST(Huffman, CodesAreCompleteAndWithinTheirLimit) {
    std::vector<std::uint32_t> fibonacci(40);
    fibonacci[0] = fibonacci[1] = 1;
    for (std::size_t i = 2; i < fibonacci.size(); ++i)
        fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2]; // a tree 39 deep unlimited
    const struct {
        const char* name;
        std::vector<std::uint32_t> frequencies;
        int limit;
    } cases[] = {
        {"skewed", fibonacci, 16},
        {"skewed, pretree limit", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 20), 15},
        {"one symbol", {0, 0, 9, 0}, 16},
        {"nothing", {0, 0, 0}, 16},
        {"even", std::vector<std::uint32_t>(512, 3), 16},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> lengths = HuffmanLengths(c.frequencies, c.limit);
        EXPECT_LE(*std::max_element(lengths.begin(), lengths.end()), c.limit) << c.name;
        EXPECT_DOUBLE_EQ(Kraft(lengths), 1.0) << c.name;
        for (std::size_t s = 0; s < lengths.size(); ++s)
            EXPECT_TRUE(c.frequencies[s] == 0 || lengths[s] != 0) << c.name << " symbol " << s;
    }
}

TEST(Huffman, CanonicalCodesAreShortFirstThenBySymbol) {
    const std::vector<std::uint8_t> lengths{3, 3, 3, 3, 3, 2, 4, 4, 0};
    EXPECT_EQ(CanonicalCodes(lengths),
              (std::vector<std::uint32_t>{0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111, 0}));
}

} // namespace
} // namespace lfb::chm
