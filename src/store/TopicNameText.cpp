#include "store/TopicNameText.h"

#include "fileio/TextFile.h"

#include <algorithm>
#include <cstdio>

namespace lfb {
namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::string OneLineName(std::string_view name) {
    if (std::none_of(name.begin(), name.end(),
                     [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
        return std::string(name);
    std::string out;
    for (const char c : name) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (IsControl(static_cast<unsigned char>(c))) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out;
}

bool NameBreaksMergedFile(std::string_view name) {
    // One look at each byte (find_first_of would search the set once for every byte).
    return std::any_of(name.begin(), name.end(), [](char c) {
        return c == '\n' || c == '\r' || c == '\0' || c == kCtrlZ;
    });
}

} // namespace lfb
