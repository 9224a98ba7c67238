#pragma once
// A file system path as a message argument. Messages are Windows-1252 and a path is the file
// system's UTF-8 bytes: inserted as they are, "Résumé" would show as "RÃ©sumÃ©" (and twice so
// where lfb converts the message to the locale). Wrap every path a message shows in this.
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace lfb {

class ShownPath {
public:
    explicit ShownPath(std::string_view path) : text_(PathMessageText(path)) {}
    // The path as Windows-1252 message text.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace lfb
