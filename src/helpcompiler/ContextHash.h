#pragma once
// Context strings name topics; jumps, the |CONTEXT tree and WinHelp's own lookups all use
// the 32-bit hash computed here, never the string itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lfb::hc {

inline constexpr std::size_t kMaxContextLength = 255;

// The WinHelp 3.1 context-string hash (letter case does not matter).
std::uint32_t ContextHash(std::string_view context);

// Only letters, digits, '_' and '.' are allowed, and at least one of them.
bool IsValidContextString(std::string_view context);

} // namespace lfb::hc
