#include "chmcompiler/LzxEncoder.h"

#include "chmcompiler/Huffman.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lfb::chm {
namespace {

constexpr unsigned kVerbatimBlock = 1;
constexpr unsigned kUncompressedBlock = 3;
constexpr int kBlockTypeBits = 3;
constexpr int kBlockSizeBits = 24;

constexpr std::size_t kLiterals = 256;
constexpr std::size_t kPrimaryLengths = 7;   // a match's length in its main symbol: 2 to 8
constexpr std::size_t kSecondaryLengths = 249; // the rest in the length tree: up to 257
constexpr std::size_t kMinMatch = 2;
constexpr std::size_t kMaxMatch = kMinMatch + kPrimaryLengths + kSecondaryLengths - 1;
// The position slots of a 64 KB window, each eight main symbols (one per primary length).
constexpr std::size_t kPositionSlots = 32;
constexpr std::size_t kMainSymbols = kLiterals + kPositionSlots * 8;
constexpr int kMaxCodeLength = 16;
constexpr int kPretreeSymbols = 20;
constexpr int kPretreeLengthBits = 4;
constexpr int kMaxPretreeLength = 15;
constexpr unsigned kLengthModulus = 17; // lengths go as differences modulo 17
constexpr unsigned kShortZeroRun = 17;  // 4 to 19 zero lengths
constexpr unsigned kLongZeroRun = 18;   // 20 to 51 zero lengths
constexpr std::size_t kShortRunMin = 4, kShortRunMax = 19, kLongRunMin = 20, kLongRunMax = 51;

// Where the offsets of each slot begin (of offset + 2) and how many bits follow the slot.
struct SlotTables {
    std::array<std::uint32_t, kPositionSlots + 1> base{};
    std::array<std::uint8_t, kPositionSlots> extra{};
};
constexpr SlotTables kSlots = [] {
    SlotTables t;
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < kPositionSlots; ++i) {
        t.extra[i] = bits;
        if (i % 2 == 1 && i >= 3 && bits < 17)
            ++bits;
        t.base[i + 1] = t.base[i] + (1u << t.extra[i]);
    }
    return t;
}();
static_assert(kSlots.extra[4] == 1 && kSlots.base[4] == 4 && kSlots.base[5] == 6);
// Offsets go as offset + 2, which must stay below the window's last slot.
constexpr std::uint32_t kMaxOffset = kSlots.base[kPositionSlots] - 3;
static_assert(kMaxOffset == (1u << 16) - 3);

// Matches: three bytes hashed into chains; a few candidates each.
constexpr int kHashBits = 15;
constexpr std::size_t kChainLimit = 32;
constexpr std::size_t kMinFound = 3;
// A match this long is taken without looking further, or for a longer one a byte later.
constexpr std::size_t kGoodEnough = 64;
// A match of three bytes far back costs more than its literals.
constexpr std::uint32_t kFarForShortMatch = 8192;

std::uint32_t Hash(const std::uint8_t* p) {
    const std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

// How many bytes `a` and `b` have in common from the start, at most `limit`; eight at a time.
std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    for (; n + 8 <= limit; n += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) {
            const std::uint64_t diff = x ^ y; // the first byte in memory is the first differing
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(diff)
                                                                       : std::countl_zero(diff);
            return n + static_cast<std::size_t>(bit) / 8;
        }
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

std::size_t SlotOf(std::uint32_t formatted) {
    return static_cast<std::size_t>(
        std::upper_bound(kSlots.base.begin(), kSlots.base.end(), formatted) - kSlots.base.begin() -
        1);
}

// LZX reads 16-bit little-endian words, each from its highest bit down.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(std::uint32_t value, int bits) {
        acc_ = acc_ << bits | (value & ((1u << bits) - 1));
        count_ += bits;
        while (count_ >= 16) {
            count_ -= 16;
            const auto word = static_cast<std::uint16_t>(acc_ >> count_);
            out_.push_back(static_cast<std::uint8_t>(word & 0xFF));
            out_.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        acc_ &= (std::uint64_t{1} << count_) - 1;
    }
    // Zero bits up to the next word.
    void align() {
        if (count_ > 0)
            put(0, 16 - count_);
    }

private:
    Bytes& out_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};

struct Code {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint32_t> codes;
    void put(BitWriter& bits, std::size_t symbol) const { bits.put(codes[symbol], lengths[symbol]); }
};

Code MakeCode(const std::vector<std::uint32_t>& frequencies, int maxLength) {
    Code code;
    code.lengths = HuffmanLengths(frequencies, maxLength);
    code.codes = CanonicalCodes(code.lengths);
    return code;
}

// The lengths [first, last) of a tree, as differences from the previous block's lengths
// under a pretree of their own, with runs of zeros in one symbol.
void WriteLengths(BitWriter& bits, const std::vector<std::uint8_t>& lengths,
                  const std::vector<std::uint8_t>& previous, std::size_t first, std::size_t last) {
    struct Symbol {
        std::uint8_t symbol, extraBits, extra;
    };
    std::vector<Symbol> symbols;
    for (std::size_t x = first; x < last;) {
        if (lengths[x] == 0) {
            std::size_t run = 0;
            while (x + run < last && lengths[x + run] == 0)
                ++run;
            if (run >= kLongRunMin) {
                run = std::min(run, kLongRunMax);
                symbols.push_back({kLongZeroRun, 5, static_cast<std::uint8_t>(run - kLongRunMin)});
                x += run;
                continue;
            }
            if (run >= kShortRunMin) {
                run = std::min(run, kShortRunMax);
                symbols.push_back({kShortZeroRun, 4, static_cast<std::uint8_t>(run - kShortRunMin)});
                x += run;
                continue;
            }
        }
        symbols.push_back(
            {static_cast<std::uint8_t>((previous[x] + kLengthModulus - lengths[x]) % kLengthModulus),
             0, 0});
        ++x;
    }
    std::vector<std::uint32_t> frequencies(kPretreeSymbols, 0);
    for (const Symbol& s : symbols)
        ++frequencies[s.symbol];
    const Code pretree = MakeCode(frequencies, kMaxPretreeLength);
    for (const std::uint8_t length : pretree.lengths)
        bits.put(length, kPretreeLengthBits);
    for (const Symbol& s : symbols) {
        pretree.put(bits, s.symbol);
        if (s.extraBits)
            bits.put(s.extra, s.extraBits);
    }
}

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

LzxIntervalEncoder::LzxIntervalEncoder(const std::uint8_t* interval, std::size_t size)
    : data_(interval), size_(size), head_(std::size_t{1} << kHashBits, -1), previous_(size, -1) {
    state_.mainLengths.assign(kMainSymbols, 0);
    state_.lengthLengths.assign(kSecondaryLengths, 0);
}

void LzxIntervalEncoder::insert(std::size_t at) {
    if (at + kMinFound > size_ || at < inserted_)
        return;
    const std::uint32_t h = Hash(data_ + at);
    previous_[at] = head_[h];
    head_[h] = static_cast<std::int32_t>(at);
    inserted_ = at + 1;
}

void LzxIntervalEncoder::findTokens(std::size_t begin, std::size_t end, std::vector<Token>& tokens) {
    struct Match {
        std::size_t length = 0;
        std::uint32_t offset = 0;
    };
    // The longest match at `at` that ends by `end` (the frame's end: no match crosses it).
    auto longest = [&](std::size_t at) {
        Match best;
        const std::size_t limit = std::min(kMaxMatch, end - at);
        if (limit < kMinFound)
            return best;
        std::size_t chain = kChainLimit;
        for (std::int32_t c = head_[Hash(data_ + at)]; c >= 0 && chain-- > 0;
             c = previous_[static_cast<std::size_t>(c)]) {
            const auto offset = static_cast<std::uint32_t>(at - static_cast<std::size_t>(c));
            if (offset > kMaxOffset)
                break; // the chains run from near to far
            const std::uint8_t* candidate = data_ + c;
            const std::uint8_t* here = data_ + at;
            if (candidate[best.length] != here[best.length] || candidate[0] != here[0])
                continue;
            const std::size_t length = CommonLength(candidate, here, limit);
            if (length > best.length && (length > kMinFound || offset < kFarForShortMatch)) {
                best = {length, offset};
                if (length == limit || length >= kGoodEnough)
                    break;
            }
        }
        return best;
    };
    Match next;
    bool haveNext = false;
    for (std::size_t i = begin; i < end;) {
        const Match m = haveNext ? next : longest(i);
        haveNext = false;
        insert(i);
        if (m.length >= kMinFound && m.length < kGoodEnough && i + 1 < end) {
            next = longest(i + 1);
            haveNext = true;
            if (next.length > m.length) {
                tokens.push_back({0, data_[i]});
                ++i;
                continue;
            }
        }
        if (m.length < kMinFound) {
            tokens.push_back({0, data_[i]});
            ++i;
            continue;
        }
        tokens.push_back({m.offset, static_cast<std::uint16_t>(m.length)});
        for (std::size_t k = 1; k < m.length; ++k)
            insert(i + k);
        i += m.length;
        haveNext = false;
    }
}

void LzxIntervalEncoder::encodeFrame(std::size_t begin, std::size_t end, Bytes& out) {
    const auto blockSize = static_cast<std::uint32_t>(end - begin);
    std::vector<Token> tokens;
    tokens.reserve(blockSize);
    findTokens(begin, end, tokens);

    // The main symbol of each token, with the repeated offsets as the decoder will keep them.
    State next = state_;
    std::vector<std::uint16_t> mainSymbols(tokens.size());
    std::vector<std::uint32_t> mainFrequencies(kMainSymbols, 0);
    std::vector<std::uint32_t> lengthFrequencies(kSecondaryLengths, 0);
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        std::size_t symbol = token.value;
        if (token.offset != 0) {
            std::size_t slot = 0;
            if (token.offset != next.repeated[0]) {
                slot = SlotOf(token.offset + 2);
                next.repeated = {token.offset, next.repeated[0], next.repeated[1]};
            }
            const std::size_t header = std::min<std::size_t>(token.value - kMinMatch, kPrimaryLengths);
            symbol = kLiterals + slot * 8 + header;
            if (header == kPrimaryLengths)
                ++lengthFrequencies[token.value - kMinMatch - kPrimaryLengths];
        }
        mainSymbols[t] = static_cast<std::uint16_t>(symbol);
        ++mainFrequencies[symbol];
    }
    const Code main = MakeCode(mainFrequencies, kMaxCodeLength);
    const Code lengths = MakeCode(lengthFrequencies, kMaxCodeLength);

    Bytes verbatim;
    BitWriter bits(verbatim);
    if (!headerWritten_)
        bits.put(0, 1); // no E8 call translation
    bits.put(kVerbatimBlock, kBlockTypeBits);
    bits.put(blockSize, kBlockSizeBits);
    WriteLengths(bits, main.lengths, state_.mainLengths, 0, kLiterals);
    WriteLengths(bits, main.lengths, state_.mainLengths, kLiterals, kMainSymbols);
    WriteLengths(bits, lengths.lengths, state_.lengthLengths, 0, kSecondaryLengths);
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const std::size_t symbol = mainSymbols[t];
        main.put(bits, symbol);
        if (symbol < kLiterals)
            continue;
        const std::size_t slot = (symbol - kLiterals) / 8;
        if ((symbol - kLiterals) % 8 == kPrimaryLengths)
            lengths.put(bits, tokens[t].value - kMinMatch - kPrimaryLengths);
        if (slot >= 3 && kSlots.extra[slot] > 0)
            bits.put(tokens[t].offset + 2 - kSlots.base[slot], kSlots.extra[slot]);
    }
    bits.align();

    const std::size_t stored = 4 + 3 * 4 + blockSize + blockSize % 2;
    if (verbatim.size() <= stored) {
        out.insert(out.end(), verbatim.begin(), verbatim.end());
        next.mainLengths = main.lengths;
        next.lengthLengths = lengths.lengths;
        state_ = std::move(next);
    } else {
        // Stored as it is: the decoder takes the repeated offsets from the block and keeps
        // its code lengths for the next block.
        BitWriter header(out);
        if (!headerWritten_)
            header.put(0, 1);
        header.put(kUncompressedBlock, kBlockTypeBits);
        header.put(blockSize, kBlockSizeBits);
        header.align();
        for (const std::uint32_t r : state_.repeated)
            PutU32(out, r);
        out.insert(out.end(), data_ + begin, data_ + end);
        if (blockSize % 2 != 0)
            out.push_back(0);
    }
    headerWritten_ = true;
}

} // namespace lfb::chm
