// Feeds arbitrary bytes to the LZX coder of the compressed section, repeated with small
// changes until they fill a few frames (so that matches reach back across frames and reset
// intervals begin): it may not crash or read out of bounds, and its frames must be where the
// reset table says, none larger than the frame stored.
#include "chmcompiler/LzxSection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lfb::chm;
    if (size == 0)
        return 0;
    // The first byte chooses how much of the stream there is, up to five frames.
    const std::size_t length = (data[0] + 1) * (5 * kLzxFrameSize / 256) - size % 7;
    Bytes stream;
    stream.reserve(length);
    for (std::size_t i = 0; stream.size() < length; ++i)
        stream.push_back(static_cast<std::uint8_t>(data[i % size] + (i / size) % 3));
    const LzxSection section = CompressLzx(stream);
    const std::size_t frames = (length + kLzxFrameSize - 1) / kLzxFrameSize;
    if (section.frameOffsets.size() != frames || section.uncompressedSize != length)
        std::abort();
    constexpr std::size_t kStoredFrame = kLzxFrameSize + 16; // header, repeated offsets, bytes
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint64_t end = f + 1 < frames ? section.frameOffsets[f + 1] : section.content.size();
        if (end <= section.frameOffsets[f] || end - section.frameOffsets[f] > kStoredFrame)
            std::abort();
    }
    return 0;
}
