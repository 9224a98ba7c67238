#pragma once
// The plain greedy LZ77 search the compressor used to make (the longest match among 48 places
// of a three-byte hash chain, taken at once), kept as the yardstick for the size of the
// compressor's output: same block rules, same output format.
#include "helpcompiler/Lz77.h"

namespace lfb::hc {

Lz77Block GreedyLz77Block(std::span<const std::uint8_t> data, std::span<const std::uint8_t> opaque,
                          std::size_t start, std::size_t maxOut, std::size_t maxIn);

} // namespace lfb::hc
