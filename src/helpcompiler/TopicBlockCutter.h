#pragma once
// Cuts the |TOPIC stream into 4 KB blocks (LZ77-compressed or not) with a 12-byte header each
// and writes them to the spill. Positions count 16 KB of decoded data per block; topic offsets
// count characters per block, which is how jumps, contents, keywords and titles find their
// topics.
//
// A block is cut (and compressed) as soon as enough data follows it to decide where it ends,
// so that only about one block and the records not yet cut are held. A record's positions of
// records placed later (the next record, the regions and next topic of a topic header) are
// filled in when those are placed: in the data still held, in the block being cut, or as
// patches of the spill; the browse sequence's topic offsets are patched in at the end.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/Lz77.h"
#include "helpcompiler/TopicRecordBatch.h"
#include "helpcompiler/TopicSpill.h"
#include "helpfile/WinHelpFormat.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace lfb::hc {

// What one block holds after its header.
inline constexpr std::size_t kTopicBlockData =
    winhelp::kTopicBlockSize - winhelp::kTopicBlockHeaderSize;

class TopicBlockCutter {
public:
    TopicBlockCutter(bool compress, TopicSpill& spill) : compress_(compress), spill_(spill) {}

    // The next records of the stream; the blocks they complete are cut at once, and all of
    // them when the batch is the last.
    void take(const TopicRecordBatch& batch);
    // After the last batch: each topic's offset.
    const std::vector<std::uint32_t>& topicOffsets() const { return topicOffsets_; }
    // After the last batch: the topics before and after each topic in its browse sequence, or
    // -1.
    void setBrowseLinks(const std::vector<int>& previous, const std::vector<int>& next);
    // False would be a fault of the block layout.
    bool consistent() const { return consistent_; }
    bool compresses() const { return compress_; }

private:
    void cutBlocks(bool last);
    void cutBlock(bool last);
    // Sets the four bytes at `at` to `value` wherever they are now.
    void put(std::uint64_t at, std::uint32_t value, const std::array<std::uint64_t, 4>& fileAt);
    // Where the bytes of the field at `at` that the block being cut holds went in the spill.
    void noteCut(std::uint64_t at, std::array<std::uint64_t, 4>& fileAt) const;
    template <class Fields> void noteCut(Fields& list, std::size_t from) const;
    // Where the bytes of the field at `at` sit in the block being cut (for those it holds).
    std::array<std::uint64_t, 4> outPlaces(std::uint64_t at) const;

    const bool compress_;
    TopicSpill& spill_;
    Lz77BlockCompressor compressor_;

    // The decoded data not yet cut, from pendingBase_ on; bytes of fields are opaque.
    Bytes pending_;
    Bytes opaque_;
    // The compressor's chains for the data held, when the batches bring them.
    // They begin at stream position chainsFrom_ (at most three places before the data held
    // of the first batch that brought them); a block that begins before that, or any block
    // after a batch without chains, is compressed from the compressor's own chains.
    bool chained_ = false;
    std::uint64_t chainsFrom_ = 0;
    std::vector<std::uint16_t> prev4_, prev3_;
    std::uint64_t pendingBase_ = 0;
    std::size_t cutFrom_ = 0; // index in pending_ where the next block begins
    std::deque<TopicStreamRecord> queue_; // taken, not yet placed
    std::uint32_t records_ = 0;
    std::uint32_t placed_ = 0;
    std::uint32_t lastPlaced_ = winhelp::kNoRecord;       // position of the last record placed
    std::uint32_t lastHeaderPlaced_ = winhelp::kNoRecord; // of the last topic header placed
    std::uint64_t lastNextLinkAt_ = 0;       // the next-record field of the last record placed
    std::array<std::uint64_t, 4> lastNextLinkFileAt_{};
    std::deque<WaitingField> waiting_; // region and next-topic fields, by target
    std::vector<WaitingField> browseBack_, browseForward_; // per topic, waiting for the end
    std::size_t browseCut_ = 0; // the first browse fields not yet cut

    // The block being cut.
    Lz77Block block_;
    std::vector<std::uint16_t> placeOf_; // of the block's opaque bytes: where they are in it
    std::uint64_t blockBegin_ = 0, blockEnd_ = 0, blockFileAt_ = 0;
    std::uint32_t blocks_ = 0;

    std::vector<std::uint32_t> topicOffsets_;
    bool consistent_ = true;
};

} // namespace lfb::hc
