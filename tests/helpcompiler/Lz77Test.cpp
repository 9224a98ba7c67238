#include "helpcompiler/Lz77.h"
#include "Lz77Reference.h"

#include <gtest/gtest.h>

#include <functional>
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

// Data of several kinds with their opaque flags, compressed in blocks of several limits: every
// block decodes on its own to its share, all but the last fill their space, the opaque bytes
// can be changed in the output alone, and there are no more blocks than the plain greedy
// search made.
struct BlockCase {
    const char* name;
    std::function<Bytes()> data;
    std::function<Bytes(const Bytes&)> opaque; // flags for the data, or empty
    std::size_t maxOut;
    std::size_t maxIn;
};

// Records as the topic file holds them: a header with fields written later (opaque), then text.
Bytes Records(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < n) {
        const std::uint8_t header[] = {0x20, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x80, 0, 0};
        out.insert(out.end(), std::begin(header), std::end(header));
        const Bytes text = Text(40 + rng() % 400, rng());
        out.insert(out.end(), text.begin(), text.end());
    }
    out.resize(n);
    return out;
}

// The four bytes after every record header's first byte (see Records) are opaque.
Bytes RecordFields(const Bytes& data) {
    Bytes flags(data.size(), 0);
    for (std::size_t at = 0; at + 5 <= data.size(); ++at)
        if (data[at] == 0x20 && at + 9 < data.size() && data[at + 8] == 0x0F)
            std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(at + 1), 4, 1);
    return flags;
}

Bytes EveryNth(const Bytes& data, std::size_t n) {
    Bytes flags(data.size(), 0);
    for (std::size_t at = 0; at < data.size(); at += n)
        flags[at] = 1;
    return flags;
}

Bytes RandomBytes(std::size_t n, unsigned seed, unsigned alphabet) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng() % alphabet);
    return out;
}

Bytes Periodic(std::size_t n, std::size_t period) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>('a' + i % period);
    return out;
}

std::vector<Lz77Block> CompressBlocks(const BlockCase& c, const Bytes& data, const Bytes& opaque,
                                      bool reference) {
    std::vector<Lz77Block> blocks;
    Lz77BlockCompressor compressor;
    for (std::size_t at = 0; at < data.size();) {
        blocks.push_back(reference ? GreedyLz77Block(data, opaque, at, c.maxOut, c.maxIn)
                                   : compressor.compress(data, opaque, at, c.maxOut, c.maxIn));
        if (blocks.back().consumed == 0) {
            ADD_FAILURE() << "a block took no input at " << at;
            break;
        }
        at += blocks.back().consumed;
    }
    return blocks;
}

class Lz77Blocks : public testing::TestWithParam<BlockCase> {};

TEST_P(Lz77Blocks, DecodeKeepOpaqueBytesAndTakeNoMoreSpaceThanTheGreedySearch) {
    const BlockCase& c = GetParam();
    const Bytes data = c.data();
    const Bytes opaque = c.opaque ? c.opaque(data) : Bytes{};
    const std::vector<Lz77Block> blocks = CompressBlocks(c, data, opaque, false);
    Bytes joined;
    std::size_t at = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Lz77Block& b = blocks[i];
        ASSERT_LE(b.out.size(), c.maxOut) << "block " << i;
        ASSERT_LE(b.consumed, std::min(c.maxIn, kMaxBlockInput)) << "block " << i;
        if (i + 1 < blocks.size()) {
            EXPECT_EQ(b.out.size(), c.maxOut) << "block " << i;
        }
        bool ok = false;
        const Bytes decoded = Lz77Decompress(b.out, std::min(c.maxIn, kMaxBlockInput), &ok);
        EXPECT_TRUE(ok) << "block " << i;
        ASSERT_EQ(decoded.size(), b.consumed) << "block " << i;
        joined.insert(joined.end(), decoded.begin(), decoded.end());

        // Every opaque byte of the block is a literal of its own: changed there, the block
        // decodes to the data with just that byte changed.
        std::size_t opaqueBytes = 0;
        for (std::size_t k = at; k < at + b.consumed && !opaque.empty(); ++k)
            opaqueBytes += opaque[k];
        ASSERT_EQ(b.opaqueAt.size(), opaqueBytes) << "block " << i;
        Bytes changedOut = b.out;
        Bytes changedData(data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + b.consumed));
        for (const auto& [in, outAt] : b.opaqueAt) {
            ASSERT_TRUE(in >= at && in < at + b.consumed && opaque[in]) << "block " << i;
            changedOut[outAt] ^= 0xA5;
            changedData[in - at] ^= 0xA5;
        }
        EXPECT_EQ(Lz77Decompress(changedOut, b.consumed), changedData) << "block " << i;
        at += b.consumed;
    }
    EXPECT_EQ(joined, data);
    // Each block takes a block of the file, however full its last one is.
    EXPECT_LE(blocks.size(), CompressBlocks(c, data, opaque, true).size());
}

// Chains made ahead for the whole stream, handed on in pieces of any size, give the blocks
// the compressor gives alone, also when the data held begins before the block (as the block
// cutter holds it, from some earlier place on).
TEST_P(Lz77Blocks, AreTheSameFromChainsMadeAhead) {
    const BlockCase& c = GetParam();
    const Bytes data = c.data();
    const Bytes opaque = c.opaque ? c.opaque(data) : Bytes{};
    const std::vector<Lz77Block> alone = CompressBlocks(c, data, opaque, false);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                    std::size_t{4096}, data.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        std::vector<std::uint16_t> prev4, prev3, piece4, piece3;
        Lz77ChainBuilder builder;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            const std::size_t n = std::min(piece, data.size() - at);
            builder.add(std::span(data).subspan(at, n),
                        opaque.empty() ? std::span<const std::uint8_t>{}
                                       : std::span(opaque).subspan(at, n),
                        at + n == data.size(), piece4, piece3);
            prev4.insert(prev4.end(), piece4.begin(), piece4.end());
            prev3.insert(prev3.end(), piece3.begin(), piece3.end());
        }
        ASSERT_EQ(prev4.size(), data.size());
        ASSERT_EQ(prev3.size(), data.size());
        Lz77BlockCompressor compressor;
        std::size_t at = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            const std::size_t from = at / 1000 * 1000; // where the data held begins
            const Lz77Chains chains{std::span(prev4).subspan(from), std::span(prev3).subspan(from)};
            Lz77Block b = compressor.compress(
                std::span(data).subspan(from),
                opaque.empty() ? std::span<const std::uint8_t>{} : std::span(opaque).subspan(from),
                chains, at - from, c.maxOut, c.maxIn);
            for (auto& place : b.opaqueAt)
                place.first += from;
            ASSERT_EQ(b.consumed, alone[i].consumed) << "block " << i;
            EXPECT_TRUE(b.out == alone[i].out) << "block " << i;
            EXPECT_EQ(b.opaqueAt, alone[i].opaqueAt) << "block " << i;
            at += b.consumed;
        }
    }
}

const BlockCase kBlockCases[] = {
    {"Text", [] { return Text(200000, 2); }, nullptr, 4084, 16384},
    {"TextInSmallBlocks", [] { return Text(20000, 3); }, nullptr, 100, 300},
    {"TextWithTightInput", [] { return Text(60000, 4); }, nullptr, 4084, 5000},
    {"Records", [] { return Records(150000, 5); }, RecordFields, 4084, 16384},
    {"RecordsInSmallBlocks", [] { return Records(30000, 6); }, RecordFields, 2036, 16384},
    {"TextWithEveryFifthByteOpaque", [] { return Text(50000, 7); },
     [](const Bytes& d) { return EveryNth(d, 5); }, 4084, 16384},
    {"AllOpaque", [] { return Text(20000, 8); },
     [](const Bytes& d) { return Bytes(d.size(), 1); }, 4084, 16384},
    {"Random", [] { return RandomBytes(50000, 9, 256); }, nullptr, 4084, 16384},
    {"FewLetters", [] { return RandomBytes(80000, 10, 4); }, nullptr, 4084, 16384},
    {"OneByteRepeated", [] { return Bytes(16384 * 5 + 7, ' '); }, nullptr, 4084, 16384},
    {"OneByteRepeatedPastTheChains", [] { return Bytes(100000, 0); }, nullptr, 4084, 60000},
    {"PeriodSeven", [] { return Periodic(70000, 7); }, nullptr, 4084, 16384},
    {"PeriodLongerThanTheWindow", [] { return Periodic(30000, 200); }, nullptr, 4084, 16384},
    {"RepeatedRandomStretch",
     [] {
         const Bytes piece = RandomBytes(3000, 11, 256);
         Bytes out;
         for (int k = 0; k < 20; ++k)
             out.insert(out.end(), piece.begin(), piece.end());
         return out;
     },
     nullptr, 4084, 16384},
    {"ThreeBytes", [] { return Bytes{'a', 'a', 'a'}; }, nullptr, 4084, 16384},
    {"SevenBytes", [] { return Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a'}; }, nullptr, 4084, 16384},
};

INSTANTIATE_TEST_SUITE_P(Kinds, Lz77Blocks, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Lz77, DecoderRejectsReferencesBeforeTheStart) {
    const Bytes bad = {0x01, 0x05, 0x00};
    bool ok = true;
    Lz77Decompress(bad, 100, &ok);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace lfb::hc
