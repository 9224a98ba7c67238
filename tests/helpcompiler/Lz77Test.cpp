#include "helpcompiler/Lz77.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lfb::hc {
namespace {

constexpr std::size_t kBlockOut = 4084;
constexpr std::size_t kBlockIn = 16384;

struct Compressed {
    std::vector<Lz77Block> blocks;
};

Compressed CompressAll(const Bytes& data, const Bytes& opaque = {}) {
    Compressed c;
    Lz77BlockCompressor compressor;
    for (std::size_t at = 0; at < data.size();) {
        c.blocks.push_back(compressor.compress(data, opaque, at, kBlockOut, kBlockIn));
        EXPECT_GT(c.blocks.back().consumed, 0u);
        if (c.blocks.back().consumed == 0)
            break;
        at += c.blocks.back().consumed;
    }
    return c;
}

// Every block but the last fills its space exactly and decodes to its share, so the joined
// decoded blocks give back the data.
void ExpectRoundTrip(const Bytes& data, const Compressed& c) {
    Bytes joined;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        const Lz77Block& b = c.blocks[i];
        EXPECT_LE(b.out.size(), kBlockOut);
        EXPECT_LE(b.consumed, kBlockIn);
        if (i + 1 < c.blocks.size()) {
            EXPECT_EQ(b.out.size(), kBlockOut) << "block " << i;
        }
        bool ok = false;
        const Bytes decoded = Lz77Decompress(b.out, kBlockIn, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(decoded.size(), b.consumed) << "block " << i;
        joined.insert(joined.end(), decoded.begin(), decoded.end());
    }
    EXPECT_EQ(joined, data);
}

Bytes Text(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    const char* words[] = {"topic ", "help ", "notebook ", "the ",
                           "jump ",  "to ",   "Alpha ",    "\\par "};
    Bytes out;
    while (out.size() < n) {
        const std::string w = words[rng() % 8];
        out.insert(out.end(), w.begin(), w.end());
    }
    out.resize(n);
    return out;
}

TEST(Lz77, RoundTripsTextRandomAndRepeatedData) {
    std::mt19937 rng(3);
    Bytes random(50000);
    for (auto& b : random)
        b = static_cast<std::uint8_t>(rng());
    const Bytes cases[] = {Text(100, 1),       Text(200000, 2), random,
                           Bytes(100000, 'x'), Bytes(1, 'a'),   Bytes(kBlockIn * 3, 0)};
    for (const Bytes& data : cases)
        ExpectRoundTrip(data, CompressAll(data));
}

TEST(Lz77, VeryRepetitiveDataStillFillsBlocksWithoutPassingTheLimit) {
    // A run of one byte compresses far below a block; the encoder must keep input in hand.
    const Bytes data(kBlockIn * 10 + 123, ' ');
    const Compressed c = CompressAll(data);
    ASSERT_GT(c.blocks.size(), 3u);
    for (std::size_t i = 0; i + 1 < c.blocks.size(); ++i)
        EXPECT_EQ(c.blocks[i].consumed, kBlockIn) << i;
    ExpectRoundTrip(data, c);
}

TEST(Lz77, CompressesText) {
    const Bytes data = Text(100000, 5);
    const Compressed c = CompressAll(data);
    EXPECT_LT(c.blocks.size() * kBlockOut, data.size() / 2);
}

TEST(Lz77, OpaqueBytesCanChangeWithoutMovingBlocks) {
    Bytes data = Text(120000, 9);
    Bytes opaque(data.size(), 0);
    for (std::size_t at = 100; at + 4 < data.size(); at += 257)
        for (int k = 0; k < 4; ++k)
            opaque[at + static_cast<std::size_t>(k)] = 1;
    const Compressed before = CompressAll(data, opaque);
    std::mt19937 rng(11);
    for (std::size_t i = 0; i < data.size(); ++i)
        if (opaque[i])
            data[i] = static_cast<std::uint8_t>(rng());
    const Compressed after = CompressAll(data, opaque);
    ASSERT_EQ(before.blocks.size(), after.blocks.size());
    for (std::size_t i = 0; i < before.blocks.size(); ++i) {
        EXPECT_EQ(before.blocks[i].consumed, after.blocks[i].consumed);
        EXPECT_EQ(before.blocks[i].out.size(), after.blocks[i].out.size());
    }
    ExpectRoundTrip(data, after);
}

TEST(Lz77, DecoderRejectsReferencesBeforeTheStart) {
    const Bytes bad = {0x01, 0x05, 0x00};
    bool ok = true;
    Lz77Decompress(bad, 100, &ok);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace lfb::hc
