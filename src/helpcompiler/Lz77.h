#pragma once
// The LZ77 variant of help files (see WinHelpFormat.h): groups of eight items behind a flag
// byte, matches of 3 to 18 bytes up to 4096 bytes back.
//
// Topic blocks are compressed one at a time, each decoding on its own. A block that does not
// hold the end of the data is filled to its last byte, so that a reader which joins the
// decoded blocks finds the data continuing directly; the encoder keeps enough input in hand
// to do that without ever decoding to more than the block's limit.
#include "helpcompiler/ByteBuffer.h"
#include "helpfile/WinHelpFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace lfb::hc {

// The most input one block may decode to (a topic block decodes to at most 16 KB).
inline constexpr std::size_t kMaxBlockInput = 32767;

// Chains of places made for a stream ahead of its compression, so that the compressor only
// searches (Lz77ChainBuilder makes them). For each byte of the data: how far back the most
// recent earlier place with the same hash of four bytes (`prev4`) and of three bytes
// (`prev3`) is, or 0 when there is none within a match's reach.
struct Lz77Chains {
    std::span<const std::uint16_t> prev4;
    std::span<const std::uint16_t> prev3;
};

struct Lz77Block {
    std::size_t consumed = 0; // input bytes the block decodes to
    Bytes out;                // at most maxOut bytes
    // Where each opaque input byte (by its index in the data) sits in `out`, so that it can
    // be changed there directly.
    std::vector<std::pair<std::size_t, std::size_t>> opaqueAt;
};

class Lz77BlockCompressor {
public:
    // Compresses data[start..] into one block of at most `maxOut` bytes decoding to at most
    // `maxIn` bytes (taken as at most kMaxBlockInput). Bytes flagged in `opaque` (empty, or one flag per data byte: 0 or 1) are stored as
    // literals and never take part in a match, so they can be changed afterwards, in the data
    // and in the output (see Lz77Block::opaqueAt), without changing anything else.
    Lz77Block compress(std::span<const std::uint8_t> data, std::span<const std::uint8_t> opaque,
                       std::size_t start, std::size_t maxOut, std::size_t maxIn);
    // The same block, from chains made ahead for every place from `start` to the block's
    // limit.
    Lz77Block compress(std::span<const std::uint8_t> data, std::span<const std::uint8_t> opaque,
                       const Lz77Chains& chains, std::size_t start, std::size_t maxOut,
                       std::size_t maxIn);

    // The search's tables, kept from block to block. 16-bit places keep a block's chains in
    // the processor's nearest cache.
    struct Tables {
        std::vector<std::int16_t> head4;
        std::vector<std::int16_t> head3;
        std::vector<std::int16_t> prev4;
        std::vector<std::int16_t> prev3;
        std::vector<std::uint8_t> clear;
    };

private:
    Tables tables_;
};

// Makes the chains of a stream handed on in pieces. A place's chains need the three bytes
// after it, so the last three places of a piece get theirs with the next piece.
class Lz77ChainBuilder {
public:
    Lz77ChainBuilder();
    // Sets prev4/prev3 to the chains of the places not done yet, up to three before the end
    // of `data` (the piece's bytes and opaque flags, see Lz77BlockCompressor), or all of them
    // when `last`. The vectors are only resized: their memory is used again.
    void add(std::span<const std::uint8_t> data, std::span<const std::uint8_t> opaque, bool last,
             std::vector<std::uint16_t>& prev4, std::vector<std::uint16_t>& prev3);
    // The stream position of the first place not done yet (of prev4[0] after the next add).
    std::uint64_t next() const { return next_; }

private:
    std::vector<std::uint64_t> head4_, head3_; // stream position + 1 of the latest place, or 0
    std::uint64_t next_ = 0; // stream position of the first place not done
    std::size_t held_ = 0;   // bytes of the last piece not done yet
    std::uint8_t heldData_[3] = {}, heldOpaque_[3] = {};
};

// Decodes at most `maxOut` bytes. Sets *ok to false when the input refers before its start
// or ends inside an item.
Bytes Lz77Decompress(std::span<const std::uint8_t> in, std::size_t maxOut, bool* ok = nullptr);

} // namespace lfb::hc
