#include "helpcompiler/HelpDocument.h"

namespace lfb::hc {

std::uint32_t FormatTable::intern(const CharFormat& f) {
    auto it = index_.find(f);
    if (it != index_.end())
        return it->second;
    const auto n = static_cast<std::uint32_t>(formats_.size());
    formats_.push_back(f);
    index_.emplace(f, n);
    return n;
}

} // namespace lfb::hc
