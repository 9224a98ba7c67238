#pragma once
// A file system path as a message argument: the file system's bytes as UTF-8 message text
// (a byte that is not UTF-8 as U+FFFD). Wrap every path a message shows in this, so a message
// stays UTF-8 whatever bytes the name holds.
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace lfb {

class ShownPath {
public:
    explicit ShownPath(std::string_view path) : text_(PathMessageText(path)) {}
    // The path as UTF-8 message text.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace lfb
