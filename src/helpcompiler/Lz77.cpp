#include "helpcompiler/Lz77.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace lfb::hc {
using namespace winhelp;
namespace {

constexpr unsigned kHashBits = 13;
constexpr std::size_t kHashSize = std::size_t{1} << kHashBits;
constexpr int kItemsPerGroup = kLz77ItemsPerGroup;
constexpr std::int16_t kNone = -1;
// How many places of a chain the search looks at.
constexpr int kChainDepth = 32;
// A match shorter than this waits for the next place when that one starts a longer match
// (a literal, then the longer match); longer ones are taken at once.
constexpr std::size_t kLazyBelow = 5;
// Places are prepared for the search this many at a time, a little ahead of it.
constexpr std::size_t kStretch = 256;

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Hashes of the four and of the three bytes at a place, from the four bytes read at once.
std::size_t Hash4(std::uint32_t v) { return (v * 2654435761u) >> (32 - kHashBits); }
std::size_t Hash3(std::uint32_t v) { return ((v << 8) * 2246822519u) >> (32 - kHashBits); }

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

// The index of the first byte of p[0..n) that is not 0, or n; eight bytes at a time.
std::size_t FindNonZero(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        if (v != 0)
            return i + static_cast<std::size_t>(std::countr_zero(v)) / 8;
    }
    while (i < n && p[i] == 0)
        ++i;
    return i;
}

struct Match {
    std::size_t len = 0;
    std::size_t distance = 0;
};

// Finds matches in one block's data. For each place it keeps how far a match from there may
// go, the most recent earlier place with the same four-byte hash (so a chain of them) and
// the one with the same three-byte hash (a match of three is as good from any distance).
// The places are prepared a stretch at a time, ahead of the search.
// With `Ahead`, the chains were made for the whole stream beforehand (Lz77Chains) and only
// the match lengths are prepared here; a place before the block's start is no candidate.
template <bool Ahead>
class MatchFinder {
    using Link = std::int32_t;

public:
    MatchFinder(const std::uint8_t* data, const std::uint8_t* mask, std::size_t limit,
                std::size_t readable, Lz77BlockCompressor::Tables& t, const Lz77Chains* chains,
                std::size_t start)
        : d_(data), mask_(mask), limit_(limit), readable_(readable) {
        t.clear.resize(limit);
        clear_ = t.clear.data();
        if constexpr (Ahead) {
            ahead4_ = chains->prev4.data() + start;
            ahead3_ = chains->prev3.data() + start;
            return;
        }
        t.head4.assign(kHashSize + 1, kNone); // the last slot takes places that start nothing
        t.head3.assign(kHashSize + 1, kNone);
        t.prev4.resize(limit);
        t.prev3.resize(limit);
        head4_ = t.head4.data();
        head3_ = t.head3.data();
        prev4_ = t.prev4.data();
        prev3_ = t.prev3.data();
    }

    // Makes sure the place `i` and the one after it are prepared.
    void reach(std::size_t i) {
        if (i + 2 > prepared_)
            prepare(i + kStretch);
    }

    // The longest match at `i` longer than `atLeast` (none when there is no longer one),
    // among the most recent places of its chain; of equal lengths the most recent.
    Match longest(std::size_t i, std::size_t atLeast) const {
        const std::size_t maxLen = clear_[i];
        if (maxLen < std::max(atLeast + 1, kLz77MinMatch))
            return {};
        std::size_t best = atLeast, distance = 0;
        const std::uint32_t here = Load32(d_ + i);
        // The chain ends at the block's start and beyond the window, whichever comes first.
        const Link reach = std::max<Link>(static_cast<Link>(i) - static_cast<Link>(kLz77Window), 0);
        Link cand = maxLen >= 4 ? link4(i) : kNone;
        for (int k = 0; cand >= reach && k < kChainDepth; ++k) {
            const auto c = static_cast<std::size_t>(cand);
            cand = link4(c);
            // Only a longer match counts: one that differs at the best length cannot be.
            if (d_[c + best] != d_[i + best] || Load32(d_ + c) != here)
                continue;
            const std::size_t most = std::min<std::size_t>(maxLen, clear_[c]);
            if (most <= best)
                continue;
            const std::size_t len =
                most < 4 ? most : 4 + CommonPrefix(d_ + c + 4, d_ + i + 4, most - 4);
            if (len > best) {
                best = len;
                distance = i - c;
                if (len == maxLen)
                    break;
            }
        }
        if (best < kLz77MinMatch) {
            // Tested all at once: place 0 stands in for none, and is then not taken.
            const Link cand3 = link3(i);
            const auto c = static_cast<std::size_t>(std::max<Link>(cand3, 0));
            if ((cand3 >= 0) & (i - c <= kLz77Window) &
                (((Load32(d_ + c) ^ here) & 0xFFFFFFu) == 0))
                return {kLz77MinMatch, i - c};
        }
        if (distance == 0)
            return {};
        return {best, distance};
    }

private:
    // The next place of a place's chain, in the block; negative for none (a block holds
    // fewer than 65536 places, so "none" counts as that far back).
    Link link4(std::size_t p) const {
        if constexpr (Ahead)
            return static_cast<Link>(p) - (ahead4_[p] != 0 ? Link{ahead4_[p]} : Link{0x10000});
        return prev4_[p];
    }
    Link link3(std::size_t p) const {
        if constexpr (Ahead)
            return static_cast<Link>(p) - (ahead3_[p] != 0 ? Link{ahead3_[p]} : Link{0x10000});
        return prev3_[p];
    }

    // A place may be matched from as far as the next opaque byte, at most kLz77MaxMatch bytes
    // and not past the limit; nothing from where four bytes cannot be read. Opaque bytes are
    // few (the fields of record headers): the stretches between them are filled at once.
    void prepare(std::size_t end) {
        end = std::min(end, limit_);
        const std::size_t from = prepared_;
        // Beyond this the distance to an opaque byte no longer shortens a match of `end - 1`.
        const std::size_t ahead = std::min(end + kLz77MaxMatch, limit_);
        for (std::size_t p = from; p < end;) {
            const std::size_t stop =
                mask_ == nullptr ? ahead : p + FindNonZero(mask_ + p, ahead - p);
            const std::size_t upto = std::min(stop, end);
            // Up to kLz77MaxMatch before the stop a match may run its longest; closer, only to it.
            const std::size_t ramp =
                std::clamp(stop >= kLz77MaxMatch ? stop - kLz77MaxMatch + 1 : 0, p, upto);
            std::memset(clear_ + p, static_cast<int>(kLz77MaxMatch), ramp - p);
            for (std::size_t q = ramp; q < upto; ++q)
                clear_[q] = static_cast<std::uint8_t>(stop - q);
            if (stop >= end)
                break;
            clear_[stop] = 0; // the opaque byte itself
            p = stop + 1;
        }
        if (readable_ < end && from < end) {
            const std::size_t unreadable = std::max(from, readable_);
            std::memset(clear_ + unreadable, 0, end - unreadable);
        }
        if constexpr (!Ahead)
            chain(from, end);
        prepared_ = end;
    }

    void chain(std::size_t from, std::size_t end) {        // A place goes to a chain only when all the bytes its hash is made of may be matched
        // (the hash must not depend on an opaque byte); the others go to the spare last slot.
        for (std::size_t p = from; p < end; ++p) {
            const std::size_t most = clear_[p];
            const std::uint32_t v = most >= kLz77MinMatch ? Load32(d_ + p) : 0;
            const std::size_t h4 = most >= 4 ? Hash4(v) : kHashSize;
            const std::size_t h3 = most >= kLz77MinMatch ? Hash3(v) : kHashSize;
            prev4_[p] = head4_[h4];
            head4_[h4] = static_cast<std::int16_t>(p);
            prev3_[p] = head3_[h3];
            head3_[h3] = static_cast<std::int16_t>(p);
        }
    }

    const std::uint8_t* d_;
    const std::uint8_t* mask_;
    std::size_t limit_;
    std::size_t readable_;
    std::size_t prepared_ = 0;
    std::uint8_t* clear_;
    std::int16_t* head4_ = nullptr;
    std::int16_t* head3_ = nullptr;
    std::int16_t* prev4_ = nullptr;
    std::int16_t* prev3_ = nullptr;
    const std::uint16_t* ahead4_ = nullptr;
    const std::uint16_t* ahead3_ = nullptr;
};

template <bool Ahead>
Lz77Block Compress(std::span<const std::uint8_t> data, std::span<const std::uint8_t> opaque,
                   const Lz77Chains* chains, std::size_t start, std::size_t maxOut,
                   std::size_t maxIn, Lz77BlockCompressor::Tables& tables) {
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
    // A match stops before an opaque byte.
    const std::uint8_t* mask = opaque.empty() ? nullptr : opaque.data() + start;
    // Places from which four bytes can be read at once (the data may go on past the limit).
    const std::size_t readable = available >= 4 ? std::min(limit, available - 3) : 0;
    MatchFinder<Ahead> finder(d, mask, limit, readable, tables, chains, start);

    Bytes& outBytes = block.out;
    outBytes.resize(maxOut);
    std::uint8_t* const out = outBytes.data();
    std::size_t used = 0; // output bytes written
    std::size_t i = 0;
    int inGroup = 0;
    std::size_t flagAt = 0;
    bool haveNext = false;
    Match next;
    while (i < limit) {
        const std::size_t room = maxOut - used;
        if (room == 0)
            break;
        const std::size_t flagCost = inGroup == 0 ? 1 : 0;
        finder.reach(i);
        Match m = haveNext ? next : finder.longest(i, 0);
        haveNext = false;
        // A literal here is better when the next place starts a longer match.
        if (m.len >= kLz77MinMatch && m.len < kLazyBelow && i + 1 < limit) {
            next = finder.longest(i + 1, m.len);
            if (next.len > m.len) {
                m.len = 0;
                haveNext = true;
            }
        }
        std::size_t len = m.len;
        if (len >= kLz77MinMatch) {
            if (2 + flagCost > room) {
                len = 0;
            } else if (limitBinds && maxIn - i - len < room) {
                // Keep enough input to fill the rest of the block with literals (a literal
                // takes at least a byte: with as much input left as room, there is enough).
                const int after = (inGroup + 1) % kItemsPerGroup;
                const std::size_t roomAfter = room - 2 - flagCost;
                while (len >= kLz77MinMatch && LiteralCapacity(maxIn - i - len, after) < roomAfter)
                    --len;
            }
        }
        if (len < kLz77MinMatch && 1 + flagCost > room) {
            out[used++] = 0; // a flag byte with no items after it: fills the block, decodes to nothing
            break;
        }
        if (inGroup == 0) {
            flagAt = used;
            out[used++] = 0;
        }
        if (len >= kLz77MinMatch) {
            out[flagAt] = static_cast<std::uint8_t>(out[flagAt] | (1u << inGroup));
            const unsigned word =
                static_cast<unsigned>(((len - kLz77MinMatch) << 12) | (m.distance - 1));
            out[used] = static_cast<std::uint8_t>(word & 0xFF);
            out[used + 1] = static_cast<std::uint8_t>(word >> 8);
            used += 2;
            haveNext = false;
        } else {
            len = 1;
            if (mask != nullptr && mask[i] != 0)
                block.opaqueAt.emplace_back(start + i, used);
            out[used++] = d[i];
        }
        inGroup = (inGroup + 1) % kItemsPerGroup;
        i += len;
    }
    outBytes.resize(used);
    block.consumed = i;
    return block;
}

} // namespace

Lz77Block Lz77BlockCompressor::compress(std::span<const std::uint8_t> data,
                                        std::span<const std::uint8_t> opaque, std::size_t start,
                                        std::size_t maxOut, std::size_t maxIn) {
    return Compress<false>(data, opaque, nullptr, start, maxOut, maxIn, tables_);
}

Lz77Block Lz77BlockCompressor::compress(std::span<const std::uint8_t> data,
                                        std::span<const std::uint8_t> opaque,
                                        const Lz77Chains& chains, std::size_t start,
                                        std::size_t maxOut, std::size_t maxIn) {
    return Compress<true>(data, opaque, &chains, start, maxOut, maxIn, tables_);
}

namespace {

// How far back `latest` (a stream position + 1, 0 for none) is from `self`; 0 beyond a
// match's reach, where the search stops anyway.
std::uint16_t Back(std::uint64_t self, std::uint64_t latest) {
    const std::uint64_t back = self - latest;
    return static_cast<std::uint16_t>(latest != 0 && back <= kLz77Window ? back : 0);
}

} // namespace

Lz77ChainBuilder::Lz77ChainBuilder() : head4_(kHashSize + 1, 0), head3_(kHashSize + 1, 0) {}

void Lz77ChainBuilder::add(std::span<const std::uint8_t> data,
                           std::span<const std::uint8_t> opaque, bool last,
                           std::vector<std::uint16_t>& prev4, std::vector<std::uint16_t>& prev3) {
    const std::size_t n = held_ + data.size();
    const std::size_t done = last ? n : (n > 3 ? n - 3 : 0);
    prev4.resize(done);
    prev3.resize(done);
    std::uint16_t* const out4 = prev4.data();
    std::uint16_t* const out3 = prev3.data();
    // As the compressor's own chains: a place joins a chain only when the bytes of its hash
    // may all be matched and four bytes can be read there. `flags` holds the opaque flags of
    // the four bytes, one a byte.
    // Held in locals: the stores to the tables could otherwise change them, for all the
    // compiler knows, and it would load them again for every place.
    const std::uint64_t first = next_ + 1;
    std::uint64_t* const head3 = head3_.data();
    std::uint64_t* const head4 = head4_.data();
    auto place = [=](std::size_t p, std::uint32_t v, std::uint32_t flags) {
        const std::uint64_t self = first + p;
        if ((flags & 0xFFFFFFu) != 0) {
            out4[p] = out3[p] = 0; // never looked at: no match starts here
            return;
        }
        const std::size_t h3 = Hash3(v);
        out3[p] = Back(self, head3[h3]);
        head3[h3] = self;
        if (flags != 0) {
            out4[p] = 0;
            return;
        }
        const std::size_t h4 = Hash4(v);
        out4[p] = Back(self, head4[h4]);
        head4[h4] = self;
    };
    // Places without four bytes after them (the end of the stream) start nothing.
    constexpr std::uint32_t kUnreadable = 0x01010101u;
    // The places held back from the last piece, with the first bytes of this one after them.
    std::uint8_t joined[6] = {}, joinedFlags[6] = {};
    std::copy(heldData_, heldData_ + held_, joined);
    std::copy(heldOpaque_, heldOpaque_ + held_, joinedFlags);
    const std::size_t lead = std::min<std::size_t>(data.size(), 3);
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(lead), joined + held_);
    if (!opaque.empty())
        std::copy(opaque.begin(), opaque.begin() + static_cast<std::ptrdiff_t>(lead), joinedFlags + held_);
    const std::size_t joinedSize = held_ + lead;
    for (std::size_t p = 0; p < std::min(held_, done); ++p)
        place(p, Load32(joined + p), p + 4 <= joinedSize ? Load32(joinedFlags + p) : kUnreadable);
    // Then the piece's own places, read where they are.
    const std::uint8_t* const d = data.data();
    const std::uint8_t* const o = opaque.empty() ? nullptr : opaque.data();
    const std::size_t readable = std::min(done, n >= 3 ? n - 3 : 0);
    std::size_t p = held_;
    if (o == nullptr)
        for (; p < readable; ++p)
            place(p, Load32(d + (p - held_)), 0);
    else
        for (; p < readable; ++p)
            place(p, Load32(d + (p - held_)), Load32(o + (p - held_)));
    for (; p < done; ++p)
        place(p, 0, kUnreadable);
    next_ += done;
    // Keep the last places not done, with their bytes.
    const std::size_t keep = n - done;
    std::uint8_t tailData[3] = {}, tailFlags[3] = {};
    for (std::size_t k = 0; k < keep; ++k) {
        const std::size_t q = done + k;
        tailData[k] = q < held_ ? heldData_[q] : data[q - held_];
        tailFlags[k] = q < held_ ? heldOpaque_[q] : (opaque.empty() ? 0 : opaque[q - held_]);
    }
    held_ = keep;
    std::copy(tailData, tailData + keep, heldData_);
    std::copy(tailFlags, tailFlags + keep, heldOpaque_);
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
