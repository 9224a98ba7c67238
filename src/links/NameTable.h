#pragma once
// The names of a notebook's topics, for asking many times whether a name is one of them (as
// names compare: letter case of a-z aside): each name is hashed once, and a question costs
// one hash and, nearly always, at most one comparison.
#include "store/StoredNotebook.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace lfb {

class NameTable {
public:
    // `topics` must outlive the table and stay as they are.
    explicit NameTable(const std::vector<StoredNotebook::Topic>& topics);

    bool Contains(std::string_view name) const;

private:
    struct Slot {
        std::uint32_t topic = 0; // index + 1; 0 for an empty slot
        std::uint32_t tag = 0;   // the high half of the name's hash, to pass others cheaply
    };

    const std::vector<StoredNotebook::Topic>& topics_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

} // namespace lfb
