/*
 * Turns batches of encoded topic records into fixed-size blocks in the spill and fills in the
 * positions that records hold of each other. take() appends a batch to the held data, and
 * cutBlock() then fixes a block's extent, notes where unfinished fields went, gives the records
 * starting there their positions and writes the block out. put() and noteCut() share blockBegin_
 * and blockEnd_, which tell whether a byte is in the spill, in the block being cut or still held.
 * Batches must come in stream order, and setBrowseLinks() has to wait for the last one.
 */
#include "helpcompiler/TopicBlockCutter.h"

#include <algorithm>

namespace lfb::hc {
using namespace winhelp;
namespace {

constexpr std::size_t kFieldSize = 4;

// The data already cut is dropped from the held data once it is this large and more than half.
constexpr std::size_t kCompactAt = std::size_t{64} << 10;

// Fields are little-endian: 0x1234 goes out as 34 12 00 00 for k from 0 to 3.
std::uint8_t ByteOf(std::uint32_t value, std::size_t k) {
    return static_cast<std::uint8_t>(value >> (8 * k));
}

} // namespace

void TopicBlockCutter::take(const TopicRecordBatch& batch) {
    // Indexes into pending_ are stream positions less pendingBase_, so a batch must begin exactly
    // where the held data ends. A gap or overlap ends the cutting for good, as nothing sets
    // consistent_ back to true.
    if (batch.start != pendingBase_ + pending_.size()) {
        consistent_ = false;
        return;
    }
    // The record before the batch's first, when it is placed already; otherwise placing it
    // fills this in.
    const bool previousPlaced = records_ > 0 && placed_ == records_;
    pending_.insert(pending_.end(), batch.data.begin(), batch.data.end());
    AppendOpaqueFlags(batch, opaque_);
    // The held chains must be one unbroken run; a batch that does not continue it starts a new
    // run.
    if (!batch.chained || !chained_ || chainsFrom_ + prev4_.size() != batch.chainsStart) {
        prev4_.clear();
        prev3_.clear();
        chainsFrom_ = batch.chainsStart;
    }
    chained_ = batch.chained;
    if (chained_) {
        prev4_.insert(prev4_.end(), batch.prev4.begin(), batch.prev4.end());
        prev3_.insert(prev3_.end(), batch.prev3.begin(), batch.prev3.end());
    }
    // cutBlock() fills this field when the following record is already queued; here the queue had
    // run empty. The batch's data must be appended first, and as none of it is cut yet, no spill
    // places are needed.
    if (previousPlaced && !batch.records.empty())
        put(batch.records.front().start + kPreviousRecordAt, lastPlaced_, {});
    queue_.insert(queue_.end(), batch.records.begin(), batch.records.end());
    records_ += static_cast<std::uint32_t>(batch.records.size());
    waiting_.insert(waiting_.end(), batch.waiting.begin(), batch.waiting.end());
    browseBack_.insert(browseBack_.end(), batch.browseBack.begin(), batch.browseBack.end());
    browseForward_.insert(browseForward_.end(), batch.browseForward.begin(),
                          batch.browseForward.end());
    topicOffsets_.resize(topicOffsets_.size() + batch.topics, 0);
    cutBlocks(batch.last);
    if (batch.last) {
        // The index files are built next: what held the stream is not needed any more.
        pending_ = Bytes();
        opaque_ = Bytes();
        prev4_ = {};
        prev3_ = {};
        queue_ = {};
        block_ = Lz77Block();
    }
}

// By now every block is in the spill, so each byte goes to the place noteCut() stored for it. Both
// lists need an entry for each topic.
void TopicBlockCutter::setBrowseLinks(const std::vector<int>& previous,
                                      const std::vector<int>& next) {
    auto patch = [this](const WaitingField& field, int other) {
        if (other < 0)
            return; // the field holds "none" already
        const std::uint32_t offset = topicOffsets_[static_cast<std::size_t>(other)];
        for (std::size_t k = 0; k < kFieldSize; ++k)
            spill_.patch(field.fileAt[k], ByteOf(offset, k));
    };
    for (std::size_t t = 0; t < browseBack_.size(); ++t) {
        patch(browseBack_[t], previous[t]);
        patch(browseForward_[t], next[t]);
    }
}

void TopicBlockCutter::cutBlocks(bool last) {
    // A compressed block is cut once more data follows than it could decode to, so that the
    // compressor sees what it would see with the whole stream at hand.
    const std::size_t needed = compress_ ? kDecodedBlockSize + 1 : kTopicBlockData;
    while (consistent_) {
        const std::size_t available = pending_.size() - cutFrom_;
        // Uncompressed, 4084 held bytes make a block; compressed, it takes 16385. After the last
        // batch whatever remains is cut.
        if (available == 0 || (!last && available < needed))
            return;
        cutBlock(last);
    }
}

std::array<std::uint64_t, 4> TopicBlockCutter::outPlaces(std::uint64_t at) const {
    std::array<std::uint64_t, 4> places{};
    if (!compress_) {
        // For a byte before the block this wraps round; callers check that a byte is in the block
        // before using its place.
        for (std::size_t k = 0; k < kFieldSize; ++k)
            places[k] = at + k - blockBegin_;
        return places;
    }
    // Opaque bytes are stored as literals; the compressor said where (placeOf_). Bytes of the
    // field outside the block get no place.
    for (std::size_t k = 0; k < kFieldSize; ++k) {
        const std::uint64_t byte = at + k;
        if (byte >= blockBegin_ && byte < blockEnd_)
            places[k] = placeOf_[static_cast<std::size_t>(byte - blockBegin_)];
    }
    return places;
}

// A field can straddle blocks. Uncompressed, one at 4082 has two bytes in block 0 and two in block
// 1: while block 0 is cut, put() sets two in block_.out and two in pending_; while block 1 is cut,
// the first two are patched in the spill through fileAt and the others go to block_.out.
void TopicBlockCutter::put(std::uint64_t at, std::uint32_t value,
                          const std::array<std::uint64_t, 4>& fileAt) {
    // Most fields lie whole in the data not cut yet, or whole in the block being cut.
    if (at >= blockEnd_) {
        std::uint8_t* field = pending_.data() + (at - pendingBase_);
        for (std::size_t k = 0; k < kFieldSize; ++k)
            field[k] = ByteOf(value, k);
        return;
    }
    if (at >= blockBegin_ && at + kFieldSize <= blockEnd_) {
        const std::size_t in = static_cast<std::size_t>(at - blockBegin_);
        for (std::size_t k = 0; k < kFieldSize; ++k)
            block_.out[compress_ ? placeOf_[in + k] : in + k] = ByteOf(value, k);
        return;
    }
    const bool inBlock = at < blockEnd_ && at + kFieldSize > blockBegin_;
    const std::array<std::uint64_t, 4> places = inBlock ? outPlaces(at) : std::array<std::uint64_t, 4>{};
    for (std::size_t k = 0; k < kFieldSize; ++k) {
        const std::uint64_t byte = at + k;
        if (byte >= blockEnd_)
            pending_[static_cast<std::size_t>(byte - pendingBase_)] = ByteOf(value, k);
        else if (byte >= blockBegin_)
            block_.out[static_cast<std::size_t>(places[k])] = ByteOf(value, k);
        else
            spill_.patch(fileAt[k], ByteOf(value, k));
    }
}

// Sets only the entries of bytes in this block, so a straddling field collects its four places
// over two calls.
void TopicBlockCutter::noteCut(std::uint64_t at, std::array<std::uint64_t, 4>& fileAt) const {
    if (at >= blockEnd_ || at + kFieldSize <= blockBegin_)
        return;
    const std::array<std::uint64_t, 4> places = outPlaces(at);
    for (std::size_t k = 0; k < kFieldSize; ++k) {
        const std::uint64_t byte = at + k;
        if (byte >= blockBegin_ && byte < blockEnd_)
            fileAt[k] = blockFileAt_ + places[k];
    }
}

// Stops at the first field past the block, so the list must be in stream order.
template <class Fields> void TopicBlockCutter::noteCut(Fields& list, std::size_t from) const {
    for (std::size_t i = from; i < list.size() && list[i].at < blockEnd_; ++i)
        noteCut(list[i].at, list[i].fileAt);
}

void TopicBlockCutter::cutBlock(bool last) {
    blockBegin_ = pendingBase_ + cutFrom_;
    const std::size_t available = pending_.size() - cutFrom_;
    if (compress_) {
        if (chained_ && blockBegin_ >= chainsFrom_) {
            // The data handed over begins where the chains do.
            const auto from = static_cast<std::size_t>(chainsFrom_ - pendingBase_);
            block_ = compressor_.compress(std::span(pending_).subspan(from),
                                          std::span(opaque_).subspan(from),
                                          Lz77Chains{prev4_, prev3_}, cutFrom_ - from,
                                          kTopicBlockData, kDecodedBlockSize);
            // Makes the index relative to pending_ again: with from 100, a byte reported at 950 is
            // at 1050.
            for (auto& place : block_.opaqueAt)
                place.first += from;
        } else {
            block_ = compressor_.compress(pending_, opaque_, cutFrom_, kTopicBlockData,
                                          kDecodedBlockSize);
        }
        // Without progress cutBlocks() would loop for ever.
        if (block_.consumed == 0) {
            consistent_ = false;
            return;
        }
        // Every block but the last fills its space exactly.
        if (!(last && block_.consumed == available) && block_.out.size() != kTopicBlockData)
            consistent_ = false;
        blockEnd_ = blockBegin_ + block_.consumed;
        placeOf_.resize(block_.consumed);
        for (const auto& [in, out] : block_.opaqueAt)
            placeOf_[in - cutFrom_] = static_cast<std::uint16_t>(out);
    } else {
        const std::size_t n = std::min(available, kTopicBlockData);
        block_.out.assign(pending_.begin() + static_cast<std::ptrdiff_t>(cutFrom_),
                          pending_.begin() + static_cast<std::ptrdiff_t>(cutFrom_ + n));
        blockEnd_ = blockBegin_ + n;
    }
    // Block 2 has its data at 2 * 4096 + 12 = 8204 in the spill.
    blockFileAt_ = std::uint64_t{blocks_} * kTopicBlockSize + kTopicBlockHeaderSize;

    // Where the bytes of fields still waiting for their values went.
    noteCut(waiting_, 0);
    noteCut(browseBack_, browseCut_);
    noteCut(browseForward_, browseCut_);
    // One index serves both lists, so a topic's back field must not end after its forward field. A
    // field only partly cut stays for the next block.
    while (browseCut_ < browseForward_.size() &&
           browseForward_[browseCut_].at + kFieldSize <= blockEnd_)
        ++browseCut_;
    // The last record may have begun in an earlier block with its next-record field reaching into
    // this one.
    if (placed_ > 0)
        noteCut(lastNextLinkAt_, lastNextLinkFileAt_);

    // The records that start in this block get their positions.
    const std::uint32_t lastLink = lastPlaced_;
    const std::uint32_t lastHeader = lastHeaderPlaced_;
    std::uint32_t firstHere = kNoRecord;
    std::uint32_t characters = 0;
    while (!queue_.empty() && queue_.front().start < blockEnd_) {
        const TopicStreamRecord r = queue_.front();
        queue_.pop_front();
        // A record 100 bytes into block 2 is at 12 + 2 * 16384 + 100 = 32880, whether or not
        // blocks are compressed.
        const auto position = static_cast<std::uint32_t>(
            kTopicBlockHeaderSize + std::uint64_t{blocks_} * kDecodedBlockSize +
            (r.start - blockBegin_));
        if (firstHere == kNoRecord)
            firstHere = position;
        // Taken before the record's own text is added: after records of 30 and 50 characters in
        // this block, the topic is at character 80.
        if (r.topic >= 0)
            topicOffsets_[static_cast<std::size_t>(r.topic)] =
                blocks_ * kTopicOffsetBlock + characters;
        characters += r.textLength;
        if (placed_ > 0)
            put(lastNextLinkAt_, position, lastNextLinkFileAt_);
        if (!queue_.empty())
            put(queue_.front().start + kPreviousRecordAt, position, {}); // not cut before this block
        // placed_ is still this record's index. Only the front is looked at, so the fields must be
        // queued by target.
        for (; !waiting_.empty() && waiting_.front().target == placed_; waiting_.pop_front())
            put(waiting_.front().at, position, waiting_.front().fileAt);
        lastPlaced_ = position;
        if (r.header)
            lastHeaderPlaced_ = position;
        lastNextLinkAt_ = r.start + kNextRecordAt;
        noteCut(lastNextLinkAt_, lastNextLinkFileAt_);
        ++placed_;
    }

    // The block, with the positions a reader needs to start reading inside it.
    ByteBuffer head;
    head.u32(lastLink);
    head.u32(firstHere);
    head.u32(lastHeader);
    // Written only after the loop, which still changes block_.out; later changes have to go
    // through spill_.patch().
    spill_.write(head.data().data(), head.size());
    spill_.write(block_.out.data(), block_.out.size());
    static const Bytes kZeros(kTopicBlockData, 0);
    // Padding keeps every block the same size, which blockFileAt_ relies on.
    spill_.write(kZeros.data(), kTopicBlockData - block_.out.size());
    ++blocks_;

    cutFrom_ += static_cast<std::size_t>(blockEnd_ - blockBegin_);
    // Waiting until the cut part is at least half means an erase never moves more bytes than it
    // drops.
    if (cutFrom_ >= kCompactAt && 2 * cutFrom_ >= pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(cutFrom_));
        opaque_.erase(opaque_.begin(), opaque_.begin() + static_cast<std::ptrdiff_t>(cutFrom_));
        pendingBase_ += cutFrom_;
        // Keeps chainsFrom_ from falling behind pendingBase_ while chains remain, as cutBlock()
        // subtracts the two to index the held data.
        if (chained_ && chainsFrom_ < pendingBase_) {
            const auto drop = static_cast<std::ptrdiff_t>(
                std::min<std::uint64_t>(pendingBase_ - chainsFrom_, prev4_.size()));
            prev4_.erase(prev4_.begin(), prev4_.begin() + drop);
            prev3_.erase(prev3_.begin(), prev3_.begin() + drop);
            chainsFrom_ += static_cast<std::uint64_t>(drop);
        }
        cutFrom_ = 0;
    }
}

} // namespace lfb::hc
