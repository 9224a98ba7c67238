// Compresses arbitrary bytes in LZ77 blocks as the help compiler does: every block must obey
// the block rules and expand again, through the help reader's decoder, to its share.
#include "helpcompiler/Lz77.h"
#include "helpfile/Lz77.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Block limits and opaque bytes from the first bytes of the input, then every block of the
// rest: it decodes alone to its share and each opaque byte is a literal of its own; from
// chains made ahead (in pieces of a size the input picks) it is the same block.
void CompressAndExpand(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return;
    const std::size_t maxOut = 2 + (data[0] | (std::size_t{data[1]} << 8)) % 4083;
    // A block must be able to take enough input to fill its space with literals.
    const std::size_t maxIn = maxOut + (data[2] % 16u) * std::size_t{2048};
    const unsigned every = data[2] >> 4; // 0: no opaque bytes
    const std::vector<std::uint8_t> input(data + 3, data + size);
    std::vector<std::uint8_t> opaque;
    if (every != 0) {
        opaque.assign(input.size(), 0);
        for (std::size_t i = 0; i < input.size(); ++i)
            opaque[i] = input[i] % every == 0 ? 1 : 0;
    }
    std::vector<std::uint16_t> prev4, prev3, piece4, piece3;
    lfb::hc::Lz77ChainBuilder builder;
    const std::size_t piece = 1 + (std::size_t{data[0]} * 37 + data[1]) % 5000;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::size_t n = std::min(piece, input.size() - at);
        builder.add(std::span(input).subspan(at, n),
                    opaque.empty() ? std::span<const std::uint8_t>{} : std::span(opaque).subspan(at, n),
                    at + n == input.size(), piece4, piece3);
        prev4.insert(prev4.end(), piece4.begin(), piece4.end());
        prev3.insert(prev3.end(), piece3.begin(), piece3.end());
    }
    const lfb::hc::Lz77Chains chains{prev4, prev3};
    lfb::hc::Lz77BlockCompressor compressor, ahead;
    for (std::size_t at = 0; at < input.size();) {
        lfb::hc::Lz77Block block = compressor.compress(input, opaque, at, maxOut, maxIn);
        const lfb::hc::Lz77Block same = ahead.compress(input, opaque, chains, at, maxOut, maxIn);
        if (same.consumed != block.consumed || same.out != block.out || same.opaqueAt != block.opaqueAt)
            std::abort();
        if (block.consumed == 0 || block.out.size() > maxOut ||
            (at + block.consumed < input.size() && block.out.size() != maxOut))
            std::abort();
        for (const auto& [in, out] : block.opaqueAt)
            if (in < at || in >= at + block.consumed || opaque[in] == 0 || block.out[out] != input[in])
                std::abort();
        const std::vector<std::uint8_t> expanded =
            lfb::help::expandLz77(lfb::help::Bytes(block.out), block.consumed);
        if (expanded.size() != block.consumed ||
            !std::equal(expanded.begin(), expanded.end(), input.begin() + static_cast<std::ptrdiff_t>(at)))
            std::abort();
        at += block.consumed;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CompressAndExpand(data, size);
    return 0;
}
