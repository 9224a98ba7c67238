#include "links/NameTable.h"

#include "store/JString.h"

#include <bit>
#include <cstring>

namespace lfb {
namespace {

// Eight bytes with a-z made capitals and every other byte left alone.
std::uint64_t Capitals(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low7 = w & (0x7f * kOnes);
    // The high bit of a byte is set where its low seven bits reach 'a', and where they pass 'z'.
    const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = fromA & ~pastZ & ~w & (0x80 * kOnes);
    return w - (lower >> 2); // 0x20 from each small letter
}

// The hash of a name as names compare, eight bytes a step (the dictionary's hash takes one).
std::uint64_t FoldedWordsHash(std::string_view name) {
    constexpr std::uint64_t kMix = 0xff51afd7ed558ccdull;
    std::uint64_t h = (name.size() + 1) * 0x9e3779b97f4a7c15ull;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, name.data() + i, 8);
        h = (h ^ Capitals(w)) * kMix;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, name.data() + i, name.size() - i);
    h = (h ^ Capitals(w)) * kMix;
    return h ^ (h >> 29);
}

} // namespace

NameTable::NameTable(const std::vector<StoredNotebook::Topic>& topics) : topics_(topics) {
    // At most half full, so that a probe seldom passes more than one other name.
    slots_.resize(std::bit_ceil(topics.size() * 2 + 2));
    mask_ = slots_.size() - 1;
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const std::uint64_t hash = FoldedWordsHash(topics[i].name);
        std::size_t at = hash & mask_;
        while (slots_[at].topic != 0)
            at = (at + 1) & mask_;
        slots_[at] = {static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(hash >> 32)};
    }
}

bool NameTable::Contains(std::string_view name) const {
    const std::uint64_t hash = FoldedWordsHash(name);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask_; slots_[at].topic != 0; at = (at + 1) & mask_)
        if (slots_[at].tag == tag && EqualNames(topics_[slots_[at].topic - 1].name, name))
            return true;
    return false;
}

} // namespace lfb
