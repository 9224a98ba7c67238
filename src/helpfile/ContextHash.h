#pragma once
// The hash under which help files store context strings (|CONTEXT keys, jump targets).
#include <cstdint>
#include <string_view>

namespace lfb::help {

std::uint32_t contextHash(std::string_view context);

} // namespace lfb::help
