#include "helpcompiler/TopicFileWriter.h"

#include <algorithm>

namespace lfb::hc {
using namespace winhelp;
namespace {

constexpr std::size_t kFieldSize = 4;

// The data already cut is dropped from the held data once it is this large and more than half.
constexpr std::size_t kCompactAt = std::size_t{64} << 10;

Bytes TopicHeader(std::uint32_t topicSize, std::uint32_t number) {
    ByteBuffer ld1;
    ld1.u32(topicSize);
    ld1.u32(kNoRecord); // browse back
    ld1.u32(kNoRecord); // browse forward
    ld1.u32(number);
    ld1.u32(kNoRecord); // non-scrolling region
    ld1.u32(kNoRecord); // scrolling region
    ld1.u32(kNoRecord); // next topic
    return ld1.take();
}

Bytes TitleAndMacros(const Topic& t) {
    ByteBuffer ld2;
    ld2.bytes(t.title.data(), t.title.size());
    for (const std::string& m : t.macros) {
        ld2.u8(0);
        ld2.bytes(m.data(), m.size());
    }
    return ld2.take();
}

std::uint8_t ByteOf(std::uint32_t value, std::size_t k) {
    return static_cast<std::uint8_t>(value >> (8 * k));
}

} // namespace

void TopicFileWriter::add(const Topic& topic, const FormatTable& formats,
                          FontTableBuilder& fonts) {
    const auto t = static_cast<std::uint32_t>(topicOffsets_.size());
    topicOffsets_.push_back(0);
    texts_.clear();
    keep_.clear();
    bool leading = true;
    for (const Paragraph& p : topic.paragraphs) {
        leading = leading && p.format.keepWithNext;
        EncodeParagraph(p, formats, fonts, texts_);
        keep_.resize(texts_.size(), leading);
    }
    const Bytes ld2 = TitleAndMacros(topic);
    std::size_t size = kLinkHeaderSize + kTopicHeaderSize + ld2.size();
    for (std::size_t i = 0; i < texts_.size(); ++i)
        size += kLinkHeaderSize + texts_[i].linkData1.size() + texts_[i].linkData2.size();

    const std::uint32_t header = records_;
    const std::uint64_t at = pendingBase_ + pending_.size();
    append(kTopicHeaderRecord, TopicHeader(static_cast<std::uint32_t>(size), t), ld2,
           static_cast<int>(t));
    expect(browseBack_, at + kBrowseBackAt, t);
    expect(browseForward_, at + kBrowseForwardAt, t);
    // The first text record inside and outside the non-scrolling region, and the record
    // after the topic; a region without records keeps "none".
    const auto nonScroll = std::find(keep_.begin(), keep_.end(), true);
    if (nonScroll != keep_.end())
        expect(waiting_, at + kNonScrollAt,
               header + 1 + static_cast<std::uint32_t>(nonScroll - keep_.begin()));
    const auto scroll = std::find(keep_.begin(), keep_.end(), false);
    if (scroll != keep_.end())
        expect(waiting_, at + kScrollAt,
               header + 1 + static_cast<std::uint32_t>(scroll - keep_.begin()));
    expect(waiting_, at + kNextTopicAt, header + 1 + static_cast<std::uint32_t>(texts_.size()));
    for (std::size_t i = 0; i < texts_.size(); ++i)
        append(kTextRecord, texts_[i].linkData1, texts_[i].linkData2, -1);
    cutBlocks(false);
}

void TopicFileWriter::finish() {
    // A closing header that holds nothing marks the end of the last topic.
    append(kTopicHeaderRecord, TopicHeader(0, static_cast<std::uint32_t>(topicOffsets_.size())),
           {}, -1);
    cutBlocks(true);
}

void TopicFileWriter::setBrowseLinks(const std::vector<int>& previous,
                                     const std::vector<int>& next) {
    auto patch = [this](const Waiting& field, int other) {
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

void TopicFileWriter::append(std::uint8_t type, const Bytes& ld1, const Bytes& ld2, int topic) {
    Record r;
    r.start = pendingBase_ + pending_.size();
    r.topic = topic;
    r.header = type == kTopicHeaderRecord;
    if (type == kTextRecord)
        r.textLength = static_cast<std::uint32_t>(ld2.size());
    // The record before this one, when it is placed already; otherwise placing it fills this in.
    const bool previousPlaced = records_ > 0 && placed_ == records_;

    auto u32 = [this](std::uint32_t v) {
        for (std::size_t k = 0; k < kFieldSize; ++k)
            pending_.push_back(ByteOf(v, k));
    };
    u32(static_cast<std::uint32_t>(kLinkHeaderSize + ld1.size() + ld2.size()));
    u32(static_cast<std::uint32_t>(ld2.size()));
    u32(previousPlaced ? lastPlaced_ : kNoRecord);
    u32(kNoRecord); // next record, filled in when it is placed
    u32(static_cast<std::uint32_t>(kLinkHeaderSize + ld1.size()));
    pending_.push_back(type);
    pending_.insert(pending_.end(), ld1.begin(), ld1.end());
    pending_.insert(pending_.end(), ld2.begin(), ld2.end());
    opaque_.resize(pending_.size(), 0);
    markOpaque(r.start + kPreviousRecordAt);
    markOpaque(r.start + kNextRecordAt);
    if (r.header)
        for (std::size_t field :
             {kBrowseBackAt, kBrowseForwardAt, kNonScrollAt, kScrollAt, kNextTopicAt})
            markOpaque(r.start + field);
    queue_.push_back(r);
    ++records_;
}

void TopicFileWriter::markOpaque(std::uint64_t at) {
    std::fill_n(opaque_.begin() + static_cast<std::ptrdiff_t>(at - pendingBase_), kFieldSize, 1);
}

void TopicFileWriter::expect(std::vector<Waiting>& list, std::uint64_t at, std::uint32_t target) {
    Waiting w;
    w.at = at;
    w.target = target;
    list.push_back(w);
}

void TopicFileWriter::cutBlocks(bool last) {
    // A compressed block is cut once more data follows than it could decode to, so that the
    // compressor sees what it would see with the whole stream at hand.
    const std::size_t needed = compress_ ? kDecodedBlockSize + 1 : kTopicBlockData;
    while (consistent_) {
        const std::size_t available = pending_.size() - cutFrom_;
        if (available == 0 || (!last && available < needed))
            return;
        cutBlock(last);
    }
}

std::array<std::uint64_t, 4> TopicFileWriter::outPlaces(std::uint64_t at) const {
    std::array<std::uint64_t, 4> places{};
    if (!compress_) {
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

void TopicFileWriter::put(std::uint64_t at, std::uint32_t value,
                          const std::array<std::uint64_t, 4>& fileAt) {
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

void TopicFileWriter::noteCut(std::uint64_t at, std::array<std::uint64_t, 4>& fileAt) const {
    if (at >= blockEnd_ || at + kFieldSize <= blockBegin_)
        return;
    const std::array<std::uint64_t, 4> places = outPlaces(at);
    for (std::size_t k = 0; k < kFieldSize; ++k) {
        const std::uint64_t byte = at + k;
        if (byte >= blockBegin_ && byte < blockEnd_)
            fileAt[k] = blockFileAt_ + places[k];
    }
}

void TopicFileWriter::noteCut(std::vector<Waiting>& list, std::size_t from) const {
    for (std::size_t i = from; i < list.size() && list[i].at < blockEnd_; ++i)
        noteCut(list[i].at, list[i].fileAt);
}

void TopicFileWriter::cutBlock(bool last) {
    blockBegin_ = pendingBase_ + cutFrom_;
    const std::size_t available = pending_.size() - cutFrom_;
    if (compress_) {
        block_ = compressor_.compress(pending_, opaque_, cutFrom_, kTopicBlockData,
                                      kDecodedBlockSize);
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
    blockFileAt_ = std::uint64_t{blocks_} * kTopicBlockSize + kTopicBlockHeaderSize;

    // Where the bytes of fields still waiting for their values went.
    noteCut(waiting_, 0);
    noteCut(browseBack_, browseCut_);
    noteCut(browseForward_, browseCut_);
    while (browseCut_ < browseForward_.size() &&
           browseForward_[browseCut_].at + kFieldSize <= blockEnd_)
        ++browseCut_;
    if (placed_ > 0)
        noteCut(lastNextLinkAt_, lastNextLinkFileAt_);

    // The records that start in this block get their positions.
    const std::uint32_t lastLink = lastPlaced_;
    const std::uint32_t lastHeader = lastHeaderPlaced_;
    std::uint32_t firstHere = kNoRecord;
    std::uint32_t characters = 0;
    while (!queue_.empty() && queue_.front().start < blockEnd_) {
        const Record r = queue_.front();
        queue_.pop_front();
        const auto position = static_cast<std::uint32_t>(
            kTopicBlockHeaderSize + std::uint64_t{blocks_} * kDecodedBlockSize +
            (r.start - blockBegin_));
        if (firstHere == kNoRecord)
            firstHere = position;
        if (r.topic >= 0)
            topicOffsets_[static_cast<std::size_t>(r.topic)] =
                blocks_ * kTopicOffsetBlock + characters;
        characters += r.textLength;
        if (placed_ > 0)
            put(lastNextLinkAt_, position, lastNextLinkFileAt_);
        if (!queue_.empty())
            put(queue_.front().start + kPreviousRecordAt, position, {}); // not cut before this block
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->target == placed_) {
                put(it->at, position, it->fileAt);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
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
    spill_.write(head.data().data(), head.size());
    spill_.write(block_.out.data(), block_.out.size());
    static const Bytes kZeros(kTopicBlockData, 0);
    spill_.write(kZeros.data(), kTopicBlockData - block_.out.size());
    ++blocks_;

    cutFrom_ += static_cast<std::size_t>(blockEnd_ - blockBegin_);
    if (cutFrom_ >= kCompactAt && 2 * cutFrom_ >= pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(cutFrom_));
        opaque_.erase(opaque_.begin(), opaque_.begin() + static_cast<std::ptrdiff_t>(cutFrom_));
        pendingBase_ += cutFrom_;
        cutFrom_ = 0;
    }
}

} // namespace lfb::hc
