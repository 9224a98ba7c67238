#pragma once
// The box for an internal error of the window layer (a window that could not be made or
// validated): the layer's error code, text and the application's name.
#include <string>

namespace lfb {

inline constexpr const char* kInternalErrorFormat =
    "LeafBook Internal Error : %s (%s)\nPlease try to save your work and exit !";

// Codes of the window layer.
inline constexpr int kInvalidChildWindow = -1;
inline constexpr int kOutOfMemory = -6;

// The text for the codes -1 to -7; other codes get "Unknown error".
const char* InternalErrorText(int code);
// The whole message for `code` and the application `appName`.
std::string InternalErrorMessage(int code, const char* appName);

} // namespace lfb
