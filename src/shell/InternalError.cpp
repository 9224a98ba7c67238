#include "shell/InternalError.h"

#include "messages/Messages.h"

namespace lfb {

const char* InternalErrorText(int code) {
    static constexpr const char* kTexts[] = {
        "Invalid child window",
        "Invalid client window",
        "Invalid main window",
        "Invalid module",
        "Invalid window",
        "Out of memory",
        "Unable to open internal file",
    };
    constexpr int kCount = int(std::size(kTexts));
    return code <= -1 && code >= -kCount ? kTexts[-code - 1] : "Unknown error";
}

std::string InternalErrorMessage(int code, const char* appName) {
    return FormatCut(kMessageBufferSize, kInternalErrorFormat, InternalErrorText(code), appName);
}

} // namespace lfb
