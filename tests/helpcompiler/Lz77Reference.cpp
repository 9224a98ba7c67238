#include "Lz77Reference.h"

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

std::size_t LiteralCapacity(std::size_t n, int inGroup) {
    const std::size_t free = inGroup == 0 ? 0 : static_cast<std::size_t>(kItemsPerGroup - inGroup);
    const std::size_t beyond = n > free ? n - free : 0;
    return n + (beyond + kItemsPerGroup - 1) / kItemsPerGroup;
}

std::size_t CommonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t max) {
    std::size_t len = 0;
    while (len < max && a[len] == b[len])
        ++len;
    return len;
}

} // namespace

Lz77Block GreedyLz77Block(std::span<const std::uint8_t> data, std::span<const std::uint8_t> opaque,
                          std::size_t start, std::size_t maxOut, std::size_t maxIn) {
    Lz77Block block;
    if (start >= data.size() || maxOut == 0)
        return block;
    maxIn = std::min(maxIn, kMaxBlockInput);
    const std::uint8_t* d = data.data() + start;
    const std::size_t available = data.size() - start;
    const bool limitBinds = available > maxIn;
    const std::size_t limit = std::min(available, maxIn);
    const std::uint8_t* mask = opaque.empty() ? nullptr : opaque.data() + start;
    // How many bytes from `p` on may take part in a match.
    auto clear = [&](std::size_t p) {
        std::size_t n = 0;
        while (n < kLz77MaxMatch && p + n < limit && (mask == nullptr || mask[p + n] == 0))
            ++n;
        return n;
    };
    std::vector<std::int32_t> head(kHashSize, -1), prev(limit, -1);
    auto insert = [&](std::size_t p) {
        if (p + 2 >= limit || clear(p) < kLz77MinMatch)
            return;
        const std::size_t h = Hash3(d + p);
        prev[p] = head[h];
        head[h] = static_cast<std::int32_t>(p);
    };
    auto longestMatch = [&](std::size_t i, std::size_t maxLen, std::size_t& distance) {
        std::size_t best = 0;
        maxLen = std::min(maxLen, clear(i));
        if (maxLen < kLz77MinMatch)
            return best;
        std::int32_t cand = head[Hash3(d + i)];
        for (int depth = 0; cand >= 0 && depth < kMaxChain; ++depth) {
            const auto c = static_cast<std::size_t>(cand);
            if (i - c > kLz77Window)
                break;
            cand = prev[c];
            const std::size_t len = CommonPrefix(d + c, d + i, std::min(maxLen, clear(c)));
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
    std::size_t i = 0;
    int inGroup = 0;
    std::size_t flagAt = 0;
    while (i < limit) {
        const std::size_t room = maxOut - out.size();
        if (room == 0)
            break;
        const std::size_t flagCost = inGroup == 0 ? 1 : 0;
        std::size_t distance = 0;
        std::size_t len = longestMatch(i, std::min(kLz77MaxMatch, limit - i), distance);
        if (len >= kLz77MinMatch) {
            if (2 + flagCost > room) {
                len = 0;
            } else if (limitBinds) {
                const int next = (inGroup + 1) % kItemsPerGroup;
                const std::size_t roomAfter = room - 2 - flagCost;
                while (len >= kLz77MinMatch && LiteralCapacity(maxIn - i - len, next) < roomAfter)
                    --len;
            }
        }
        if (len < kLz77MinMatch && 1 + flagCost > room) {
            out.push_back(0);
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
        for (std::size_t k = 0; k < len; ++k)
            insert(i + k);
        i += len;
    }
    block.consumed = i;
    return block;
}

} // namespace lfb::hc
