#include "helpcompiler/TopicFileWriter.h"

#include <algorithm>
#include <array>

namespace lfb::hc {
using namespace winhelp;
namespace {

constexpr std::size_t kFieldSize = 4;

void TopicHeader(ByteBuffer& ld1, std::uint32_t topicSize, std::uint32_t number) {
    ld1.clear();
    ld1.u32(topicSize);
    ld1.u32(kNoRecord); // browse back
    ld1.u32(kNoRecord); // browse forward
    ld1.u32(number);
    ld1.u32(kNoRecord); // non-scrolling region
    ld1.u32(kNoRecord); // scrolling region
    ld1.u32(kNoRecord); // next topic
}

void TitleAndMacros(ByteBuffer& ld2, const Topic& t) {
    ld2.clear();
    ld2.bytes(t.title.data(), t.title.size());
    for (const std::string& m : t.macros) {
        ld2.u8(0);
        ld2.bytes(m.data(), m.size());
    }
}

void PutU32(std::uint8_t* at, std::uint32_t v) {
    for (std::size_t k = 0; k < kFieldSize; ++k)
        at[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

} // namespace

void TopicFileWriter::add(const Topic& topic, const FormatTable& formats,
                          FontTableBuilder& fonts) {
    const std::uint32_t t = topics_++;
    texts_.clear();
    keep_.clear();
    bool leading = true;
    for (const Paragraph& p : topic.paragraphs) {
        leading = leading && p.format.keepWithNext;
        EncodeParagraph(p, formats, fonts, texts_);
        keep_.resize(texts_.size(), leading);
    }
    TitleAndMacros(title_, topic);
    std::size_t size = kLinkHeaderSize + kTopicHeaderSize + title_.size();
    for (std::size_t i = 0; i < texts_.size(); ++i)
        size += kLinkHeaderSize + texts_[i].linkData1.size() + texts_[i].linkData2.size();

    TopicRecordBatch& batch = pipeline_.batch();
    const std::uint32_t header = records_;
    const std::uint64_t at = batch.start + batch.data.size();
    TopicHeader(header_, static_cast<std::uint32_t>(size), t);
    append(kTopicHeaderRecord, header_.data(), title_.data(), static_cast<int>(t));
    ++batch.topics;
    batch.browseBack.push_back({at + kBrowseBackAt, t, {}});
    batch.browseForward.push_back({at + kBrowseForwardAt, t, {}});
    // The first text record inside and outside the non-scrolling region, and the record
    // after the topic; a region without records keeps "none".
    const auto nonScroll = std::find(keep_.begin(), keep_.end(), true);
    if (nonScroll != keep_.end())
        batch.waiting.push_back(
            {at + kNonScrollAt, header + 1 + static_cast<std::uint32_t>(nonScroll - keep_.begin()), {}});
    const auto scroll = std::find(keep_.begin(), keep_.end(), false);
    if (scroll != keep_.end())
        batch.waiting.push_back(
            {at + kScrollAt, header + 1 + static_cast<std::uint32_t>(scroll - keep_.begin()), {}});
    batch.waiting.push_back(
        {at + kNextTopicAt, header + 1 + static_cast<std::uint32_t>(texts_.size()), {}});
    for (std::size_t i = 0; i < texts_.size(); ++i)
        append(kTextRecord, texts_[i].linkData1, texts_[i].linkData2, -1);
    if (batch.data.size() >= batchBytes_)
        pipeline_.submit();
}

void TopicFileWriter::finish() {
    // A closing header that holds nothing marks the end of the last topic.
    TopicHeader(header_, 0, topics_);
    append(kTopicHeaderRecord, header_.data(), {}, -1);
    pipeline_.batch().last = true;
    pipeline_.submit();
    pipeline_.drain();
    texts_ = TextRecords();
}

void TopicFileWriter::append(std::uint8_t type, const Bytes& ld1, const Bytes& ld2, int topic) {
    TopicRecordBatch& batch = pipeline_.batch();
    // Room for a batch and the topic that ends it, so that the buffer does not double.
    const std::size_t room = std::min(batchBytes_, kTopicBatchBytes) + kTopicBatchBytes / 4;
    if (batch.data.capacity() < room)
        batch.data.reserve(room);
    const std::size_t from = batch.data.size();
    TopicStreamRecord r;
    r.start = batch.start + from;
    r.topic = topic;
    r.header = type == kTopicHeaderRecord;
    if (type == kTextRecord)
        r.textLength = static_cast<std::uint32_t>(ld2.size());

    // Appended piece by piece: the bytes are not zeroed first only to be written over.
    std::array<std::uint8_t, kLinkHeaderSize> link;
    std::uint8_t* out = link.data();
    auto u32 = [&out](std::uint32_t v) {
        PutU32(out, v);
        out += kFieldSize;
    };
    u32(static_cast<std::uint32_t>(kLinkHeaderSize + ld1.size() + ld2.size()));
    u32(static_cast<std::uint32_t>(ld2.size()));
    u32(kNoRecord); // previous record, filled in when the records are placed
    u32(kNoRecord); // next record, the same
    u32(static_cast<std::uint32_t>(kLinkHeaderSize + ld1.size()));
    *out = type;
    batch.data.insert(batch.data.end(), link.begin(), link.end());
    batch.data.insert(batch.data.end(), ld1.begin(), ld1.end());
    batch.data.insert(batch.data.end(), ld2.begin(), ld2.end());

    auto opaque = [&](std::size_t field) {
        batch.opaqueFields.push_back(static_cast<std::uint32_t>(from + field));
    };
    opaque(kPreviousRecordAt);
    opaque(kNextRecordAt);
    if (r.header)
        for (std::size_t field :
             {kBrowseBackAt, kBrowseForwardAt, kNonScrollAt, kScrollAt, kNextTopicAt})
            opaque(field);
    batch.records.push_back(r);
    ++records_;
}

} // namespace lfb::hc
