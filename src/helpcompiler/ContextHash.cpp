#include "helpcompiler/ContextHash.h"

#include "helpfile/ContextHash.h"

namespace lfb::hc {

// One hash for the writer and the reader of help files.
std::uint32_t ContextHash(std::string_view context) { return help::contextHash(context); }

bool IsValidContextString(std::string_view context) {
    if (context.empty())
        return false;
    for (char ch : context) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace lfb::hc
