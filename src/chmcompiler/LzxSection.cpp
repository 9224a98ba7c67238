#include "chmcompiler/LzxSection.h"

#include "chmcompiler/LzxEncoder.h"

#include <algorithm>

namespace lfb::chm {
namespace {

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

LzxSection CompressLzx(const Bytes& stream) {
    LzxSection section;
    section.uncompressedSize = stream.size();
    constexpr std::size_t kInterval = std::size_t{kFramesPerReset} * kLzxFrameSize;
    // Readers always decode whole frames, so the last one is filled up with zeros.
    Bytes interval(kInterval);
    for (std::size_t at = 0; at < stream.size(); at += kInterval) {
        const std::size_t size = std::min(kInterval, stream.size() - at);
        const std::size_t frames = (size + kLzxFrameSize - 1) / kLzxFrameSize;
        std::fill(std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), size,
                              interval.begin()),
                  interval.end(), 0);
        LzxIntervalEncoder encoder(interval.data(), frames * kLzxFrameSize);
        for (std::size_t f = 0; f < frames; ++f) {
            section.frameOffsets.push_back(section.content.size());
            encoder.encodeFrame(f * kLzxFrameSize, (f + 1) * kLzxFrameSize, section.content);
        }
    }
    return section;
}

Bytes LzxControlData() {
    Bytes out;
    PutU32(out, 6); // the DWORDs that follow
    out.insert(out.end(), {'L', 'Z', 'X', 'C'});
    PutU32(out, 2); // version: the sizes below count 32 KB units
    PutU32(out, kFramesPerReset * kLzxFrameSize / 0x8000);
    PutU32(out, kWindowFrames * kLzxFrameSize / 0x8000);
    PutU32(out, 1); // windows per reset
    PutU32(out, 0);
    return out;
}

Bytes LzxResetTable(const LzxSection& section) {
    hc::ByteBuffer out;
    auto u64 = [&out](std::uint64_t v) {
        out.u32(static_cast<std::uint32_t>(v));
        out.u32(static_cast<std::uint32_t>(v >> 32));
    };
    out.u32(2);
    out.u32(static_cast<std::uint32_t>(section.frameOffsets.size()));
    out.u32(8);    // bytes per entry
    out.u32(0x28); // the header's size: where the entries start
    u64(section.uncompressedSize);
    u64(section.content.size());
    u64(kLzxFrameSize);
    for (std::uint64_t offset : section.frameOffsets)
        u64(offset);
    return out.take();
}

} // namespace lfb::chm
