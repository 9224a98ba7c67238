#include "helpcompiler/Lz77.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lfb::hc {
using namespace winhelp;
namespace {

constexpr std::size_t kHashBits = 12;
constexpr std::size_t kHashSize = std::size_t{1} << kHashBits;
constexpr int kMaxChain = 48;
constexpr int kItemsPerGroup = kLz77ItemsPerGroup;

std::size_t Hash3(const std::uint8_t* p) {
    const unsigned v = (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
    return ((v * 2654435761u) >> (32 - kHashBits)) & (kHashSize - 1);
}

// Output bytes that `n` literals take when `inGroup` items of the current group are used.
std::size_t LiteralCapacity(std::size_t n, int inGroup) {
    const std::size_t free = inGroup == 0 ? 0 : static_cast<std::size_t>(kItemsPerGroup - inGroup);
    const std::size_t beyond = n > free ? n - free : 0;
    return n + (beyond + kItemsPerGroup - 1) / kItemsPerGroup;
}

// The number of equal bytes at a and b, at most `max`, eight at a time.
std::size_t CommonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t max) {
    std::size_t len = 0;
    for (; len + 8 <= max; len += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + len, 8);
        std::memcpy(&y, b + len, 8);
        if (x != y)
            return len + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
    while (len < max && a[len] == b[len])
        ++len;
    return len;
}

} // namespace

Lz77Block Lz77BlockCompressor::compress(std::span<const std::uint8_t> data,
                                        std::span<const std::uint8_t> opaque, std::size_t start,
                                        std::size_t maxOut, std::size_t maxIn) {
    Lz77Block block;
    if (start >= data.size() || maxOut == 0)
        return block;
    maxIn = std::min(maxIn, kMaxBlockInput); // what the 16-bit chains can hold
    const std::uint8_t* d = data.data() + start;
    const std::size_t available = data.size() - start;
    // When more data follows than the block may decode to, the output must be filled before
    // that limit is reached; otherwise the block simply takes what is left.
    const bool limitBinds = available > maxIn;
    const std::size_t limit = std::min(available, maxIn);
    // A match stops before an opaque byte: one bit for each place that holds one.
    const std::uint8_t* mask = opaque.empty() ? nullptr : opaque.data() + start;
    opaqueBits_.assign(limit / 64 + 2, 0);
    if (mask != nullptr)
        for (std::size_t p = 0; p < limit; p += 8) {
            // Eight flags (each 0 or 1) to eight bits at once; past the limit they count as 0.
            static_assert(std::endian::native == std::endian::little);
            std::uint64_t flags = 0;
            std::memcpy(&flags, mask + p, std::min<std::size_t>(8, limit - p));
            const auto bits = static_cast<std::uint8_t>((flags * 0x0102040810204080u) >> 56);
            opaqueBits_[p / 64] |= std::uint64_t{bits} << (p % 64);
        }
    // How many bytes from `p` on may take part in a match (at least the longest match when
    // there is no opaque byte close enough to matter).
    auto clear = [&](std::size_t p) -> std::size_t {
        const std::size_t word = p / 64, bit = p % 64;
        std::uint64_t ahead = opaqueBits_[word] >> bit;
        if (bit != 0)
            ahead |= opaqueBits_[word + 1] << (64 - bit);
        return static_cast<std::size_t>(std::countr_zero(ahead));
    };

    head_.assign(kHashSize, -1);
    prev_.resize(limit);
    constexpr std::size_t kNoHash = ~std::size_t{0};
    // `h` is the place's hash when the search computed it already.
    auto insert = [&](std::size_t p, std::size_t h) {
        if (h == kNoHash) {
            if (p + 2 >= limit || clear(p) < kLz77MinMatch)
                return;
            h = Hash3(d + p);
        }
        prev_[p] = head_[h];
        head_[h] = static_cast<std::int16_t>(p);
    };
    // The longest match among the most recent kMaxChain places of the same hash; the first
    // found of that length wins.
    // Its hash goes to `hash` when the place may start a match, which is when it is inserted.
    auto longestMatch = [&](std::size_t i, std::size_t maxLen, std::size_t& distance,
                            std::size_t& hash) {
        std::size_t best = 0;
        hash = kNoHash;
        maxLen = std::min(maxLen, clear(i));
        if (maxLen < kLz77MinMatch)
            return best;
        hash = Hash3(d + i);
        std::int16_t cand = head_[hash];
        for (int depth = 0; cand >= 0 && depth < kMaxChain; ++depth) {
            const auto c = static_cast<std::size_t>(cand);
            if (i - c > kLz77Window)
                break;
            cand = prev_[c];
            // Only a longer match counts: one that differs at the best length cannot be.
            if (d[c + best] != d[i + best])
                continue;
            const std::size_t most = std::min(maxLen, clear(c));
            if (most <= best)
                continue;
            const std::size_t len = CommonPrefix(d + c, d + i, most);
            if (len > best) {
                best = len;
                distance = i - c;
                if (len == maxLen)
                    break;
            }
        }
        return best;
    };

    Bytes& out = block.out;
    out.reserve(maxOut);
    std::size_t i = 0;
    int inGroup = 0;
    std::size_t flagAt = 0;
    while (i < limit) {
        const std::size_t room = maxOut - out.size();
        if (room == 0)
            break;
        const std::size_t flagCost = inGroup == 0 ? 1 : 0;
        std::size_t distance = 0;
        std::size_t hash = kNoHash;
        std::size_t len = longestMatch(i, std::min(kLz77MaxMatch, limit - i), distance, hash);
        if (len >= kLz77MinMatch) {
            if (2 + flagCost > room) {
                len = 0;
            } else if (limitBinds) {
                // Keep enough input to fill the rest of the block with literals.
                const int next = (inGroup + 1) % kItemsPerGroup;
                const std::size_t roomAfter = room - 2 - flagCost;
                while (len >= kLz77MinMatch && LiteralCapacity(maxIn - i - len, next) < roomAfter)
                    --len;
            }
        }
        if (len < kLz77MinMatch && 1 + flagCost > room) {
            out.push_back(
                0); // a flag byte with no items after it: fills the block, decodes to nothing
            break;
        }
        if (inGroup == 0) {
            flagAt = out.size();
            out.push_back(0);
        }
        if (len >= kLz77MinMatch) {
            out[flagAt] = static_cast<std::uint8_t>(out[flagAt] | (1u << inGroup));
            const unsigned word =
                static_cast<unsigned>(((len - kLz77MinMatch) << 12) | (distance - 1));
            out.push_back(static_cast<std::uint8_t>(word & 0xFF));
            out.push_back(static_cast<std::uint8_t>(word >> 8));
        } else {
            len = 1;
            if (mask != nullptr && mask[i] != 0)
                block.opaqueAt.emplace_back(start + i, out.size());
            out.push_back(d[i]);
        }
        inGroup = (inGroup + 1) % kItemsPerGroup;
        insert(i, hash);
        for (std::size_t k = 1; k < len; ++k)
            insert(i + k, kNoHash);
        i += len;
    }
    block.consumed = i;
    return block;
}

Bytes Lz77Decompress(std::span<const std::uint8_t> in, std::size_t maxOut, bool* ok) {
    Bytes out;
    bool good = true;
    std::size_t p = 0;
    while (p < in.size() && out.size() < maxOut) {
        const unsigned flags = in[p++];
        for (int bit = 0; bit < kItemsPerGroup && p < in.size() && out.size() < maxOut; ++bit) {
            if ((flags & (1u << bit)) == 0) {
                out.push_back(in[p++]);
                continue;
            }
            if (p + 1 >= in.size()) {
                good = false;
                p = in.size();
                break;
            }
            const unsigned word = in[p] | (unsigned{in[p + 1]} << 8);
            p += 2;
            const std::size_t len = (word >> 12) + kLz77MinMatch;
            const std::size_t distance = (word & 0xFFF) + 1;
            if (distance > out.size()) {
                good = false;
                p = in.size();
                break;
            }
            for (std::size_t k = 0; k < len && out.size() < maxOut; ++k)
                out.push_back(out[out.size() - distance]);
        }
    }
    if (ok)
        *ok = good;
    return out;
}

} // namespace lfb::hc
