#pragma once
// The compressed section of a compiled help file: its content stream cut into 32 KB frames,
// each compressed as an LZX block, with the reset table readers use to find the frames.
#include "helpcompiler/ByteBuffer.h"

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

// Compresses `stream` frame by frame, the decoder reset every kFramesPerReset frames. Readers
// always decode a whole frame, so the last one is filled up with zeros past the stream's end.
LzxSection CompressLzx(const Bytes& stream);

// The ControlData file that describes the section's LZX parameters.
Bytes LzxControlData();
// The ResetTable file: the frames' offsets in the content.
Bytes LzxResetTable(const LzxSection& section);

} // namespace lfb::chm
