#include "shell/FrameCaption.h"

#include <cstring>

namespace lfb {
namespace {

constexpr auto kStoredCaption = ScrambleText("LeafBooks");
char captionBuffer[kCaptionLimit + 1];

} // namespace

const char* UnscrambleText(const char* stored) {
    std::strncpy(captionBuffer, stored, kCaptionLimit);
    captionBuffer[kCaptionLimit] = '\0';
    for (std::size_t i = 0; captionBuffer[i] != '\0'; ++i) {
        const auto b = static_cast<unsigned char>(captionBuffer[i]);
        captionBuffer[i] = static_cast<char>((b - (i % 256) - kScrambleKey) & 0xFF);
    }
    return captionBuffer;
}

const char* FrameCaption() {
    return UnscrambleText(kStoredCaption.bytes.data());
}

} // namespace lfb
