#pragma once
// The compressed section of a compiled help file: its content stream cut into 32 KB frames,
// each compressed as an LZX block, with the reset table readers use to find the frames.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/TopicSpill.h"

#include <cstdint>
#include <vector>

namespace lfb::chm {

using hc::Bytes;

inline constexpr std::uint32_t kLzxFrameSize = 0x8000;
// The decoder is reset every this many frames (the LZXC control data says so).
inline constexpr std::uint32_t kFramesPerReset = 2;
// The sliding window, in frames.
inline constexpr std::uint32_t kWindowFrames = 2;

struct LzxSection {
    Bytes content;                           // ::DataSpace/Storage/MSCompressed/Content
    std::vector<std::uint64_t> frameOffsets; // where each frame starts in `content`
    std::uint64_t uncompressedSize = 0;
};

// Compresses a stream handed over a piece at a time, frame by frame, the decoder reset every
// kFramesPerReset frames. Reset intervals are coded independently, a batch of them at a time
// on a few threads; the content goes to `content` as each batch is done, so that only the
// batch is held. Readers always decode a whole frame, so the last one is filled up with zeros
// past the stream's end.
class LzxStream {
public:
    explicit LzxStream(hc::ByteSink& content);
    void append(const std::uint8_t* data, std::size_t size);
    // Codes what is left; nothing may be appended after.
    void finish();

    std::uint64_t uncompressedSize() const { return uncompressedSize_; }
    std::uint64_t contentSize() const { return contentSize_; }
    const std::vector<std::uint64_t>& frameOffsets() const { return frameOffsets_; }

private:
    void codeBatch();

    hc::ByteSink& content_;
    Bytes batch_; // whole intervals waiting to be coded, the last one perhaps still filling
    std::uint64_t uncompressedSize_ = 0;
    std::uint64_t contentSize_ = 0;
    std::vector<std::uint64_t> frameOffsets_; // where each frame starts in the content
};

// The whole section of `stream` in memory.
LzxSection CompressLzx(const Bytes& stream);

// The ControlData file that describes the section's LZX parameters.
Bytes LzxControlData();
// The ResetTable file: the frames' offsets in the content.
Bytes LzxResetTable(const std::vector<std::uint64_t>& frameOffsets,
                    std::uint64_t uncompressedSize, std::uint64_t contentSize);

} // namespace lfb::chm
