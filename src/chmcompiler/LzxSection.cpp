#include "chmcompiler/LzxSection.h"

#include <algorithm>

namespace lfb::chm {
namespace {

constexpr unsigned kUncompressedBlock = 3;

// LZX reads its bits in 16-bit little-endian words, the first bit the word's highest.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            word_ = static_cast<std::uint16_t>(word_ << 1 | ((value >> i) & 1));
            if (++used_ == 16)
                flush();
        }
    }
    // Pads the last word with zero bits.
    void align() {
        if (used_ > 0) {
            word_ = static_cast<std::uint16_t>(word_ << (16 - used_));
            flush();
        }
    }

private:
    void flush() {
        out_.push_back(static_cast<std::uint8_t>(word_ & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(word_ >> 8));
        word_ = 0;
        used_ = 0;
    }
    Bytes& out_;
    std::uint16_t word_ = 0;
    int used_ = 0;
};

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One frame as an uncompressed block: after a reset the stream first says that no E8
// call translation is used; the block header is padded to a word, the three repeated-match
// offsets follow, then the bytes themselves.
void StoreFrame(const std::uint8_t* bytes, std::uint32_t size, bool afterReset, Bytes& out) {
    BitWriter bits(out);
    if (afterReset)
        bits.put(0, 1);
    bits.put(kUncompressedBlock, 3);
    bits.put(size, 24);
    bits.align();
    for (int r = 0; r < 3; ++r)
        PutU32(out, 1);
    out.insert(out.end(), bytes, bytes + size);
    if (size % 2 != 0)
        out.push_back(0);
}

} // namespace

LzxSection StoreLzx(const Bytes& stream) {
    LzxSection section;
    section.uncompressedSize = stream.size();
    Bytes frame(kLzxFrameSize);
    for (std::size_t at = 0, index = 0; at < stream.size(); at += kLzxFrameSize, ++index) {
        const std::size_t size = std::min<std::size_t>(kLzxFrameSize, stream.size() - at);
        std::fill(std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), size,
                              frame.begin()),
                  frame.end(), 0);
        section.frameOffsets.push_back(section.content.size());
        StoreFrame(frame.data(), kLzxFrameSize, index % kFramesPerReset == 0, section.content);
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
