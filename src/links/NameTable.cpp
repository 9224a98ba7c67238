#include "links/NameTable.h"

#include "store/JString.h"

#include <bit>

namespace lfb {

NameTable::NameTable(const std::vector<StoredNotebook::Topic>& topics) : topics_(topics) {
    // At most half full, so that a probe seldom passes more than one other name.
    slots_.resize(std::bit_ceil(topics.size() * 2 + 2));
    mask_ = slots_.size() - 1;
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const std::uint64_t hash = FoldedNameHash(topics[i].name);
        std::size_t at = hash & mask_;
        while (slots_[at].topic != 0)
            at = (at + 1) & mask_;
        slots_[at] = {static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(hash >> 32)};
    }
}

bool NameTable::Contains(std::string_view name) const {
    const std::uint64_t hash = FoldedNameHash(name);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask_; slots_[at].topic != 0; at = (at + 1) & mask_)
        if (slots_[at].tag == tag && EqualNames(topics_[slots_[at].topic - 1].name, name))
            return true;
    return false;
}

} // namespace lfb
