#pragma once
// LZX coding of a compressed section's frames. Within one reset interval (the decoder starts
// afresh at its first frame) each 32 KB frame becomes one block: a verbatim block (literals and
// matches into the interval so far, under Huffman codes sent with the block) or, when that
// would be larger, an uncompressed one. Every frame ends on a 16-bit boundary, where readers
// begin to decode the next one.
#include "helpcompiler/ByteBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lfb::chm {

using hc::Bytes;

class LzxIntervalEncoder {
public:
    // `interval`: the bytes of the whole reset interval (at most the window), kept by the caller.
    LzxIntervalEncoder(const std::uint8_t* interval, std::size_t size);

    // Appends the frame of the interval's bytes [begin, end) to `out`; frames come in order.
    void encodeFrame(std::size_t begin, std::size_t end, Bytes& out);

    // The decoder's state between blocks, which the encoder keeps in step.
    struct State {
        std::array<std::uint32_t, 3> repeated{1, 1, 1}; // R0, R1, R2
        std::vector<std::uint8_t> mainLengths;
        std::vector<std::uint8_t> lengthLengths;
    };

    struct Token {
        std::uint32_t offset; // 0: a literal
        std::uint16_t value;  // the literal, or the match's length
    };

private:
    void findTokens(std::size_t begin, std::size_t end, std::vector<Token>& tokens);
    void insert(std::size_t at);

    const std::uint8_t* data_;
    std::size_t size_;
    std::vector<std::int32_t> head_;
    std::vector<std::int32_t> previous_;
    std::size_t inserted_ = 0; // positions before this are in the hash chains
    State state_;
    bool headerWritten_ = false;
};

} // namespace lfb::chm
