#include "helpcompiler/TopicFile.h"

#include "helpcompiler/Lz77.h"
#include "helpcompiler/ParagraphEncoder.h"

#include <algorithm>

namespace lfb::hc {
namespace {

constexpr std::uint8_t kTopicHeaderRecord = 0x02;
constexpr std::uint8_t kTextRecord = 0x20;
constexpr std::size_t kLinkHeaderSize = 21;
constexpr std::size_t kTopicHeaderSize = 28;

// Where the fields that hold positions sit in a record (from the record's start).
constexpr std::size_t kPrevLinkAt = 8;
constexpr std::size_t kNextLinkAt = 12;
constexpr std::size_t kBrowseBackAt = kLinkHeaderSize + 4;
constexpr std::size_t kBrowseForwardAt = kLinkHeaderSize + 8;
constexpr std::size_t kNonScrollAt = kLinkHeaderSize + 16;
constexpr std::size_t kScrollAt = kLinkHeaderSize + 20;
constexpr std::size_t kNextTopicAt = kLinkHeaderSize + 24;

struct Record {
    std::size_t start = 0; // offset in the decoded stream
    std::uint8_t type = 0;
    std::uint32_t textLength = 0; // characters a text record counts for topic offsets
    int topic = -1;               // -1: the closing record
    bool nonScroll = false;
};

class TopicStream {
public:
    std::size_t add(std::uint8_t type, const Bytes& ld1, const Bytes& ld2, int topic) {
        Record r;
        r.start = data_.size();
        r.type = type;
        r.topic = topic;
        data_.u32(static_cast<std::uint32_t>(kLinkHeaderSize + ld1.size() + ld2.size()));
        data_.u32(static_cast<std::uint32_t>(ld2.size()));
        data_.u32(kNone); // previous record, set once positions are known
        data_.u32(kNone); // next record
        data_.u32(static_cast<std::uint32_t>(kLinkHeaderSize + ld1.size()));
        data_.u8(type);
        data_.bytes(ld1);
        data_.bytes(ld2);
        opaque_.resize(data_.size(), 0);
        markOpaque(r.start + kPrevLinkAt);
        markOpaque(r.start + kNextLinkAt);
        if (type == kTopicHeaderRecord)
            for (std::size_t at :
                 {kBrowseBackAt, kBrowseForwardAt, kNonScrollAt, kScrollAt, kNextTopicAt})
                markOpaque(r.start + at);
        if (type == kTextRecord)
            r.textLength = static_cast<std::uint32_t>(ld2.size());
        records_.push_back(r);
        return records_.size() - 1;
    }

    void markOpaque(std::size_t at) { std::fill_n(opaque_.begin() + static_cast<long>(at), 4, 1); }
    void patch(std::size_t at, std::uint32_t v) { data_.patchU32(at, v); }

    const Bytes& data() const { return data_.data(); }
    const Bytes& opaque() const { return opaque_; }
    std::vector<Record>& records() { return records_; }

private:
    ByteBuffer data_;
    Bytes opaque_;
    std::vector<Record> records_;
};

Bytes TopicHeader(std::uint32_t topicSize, std::uint32_t number) {
    ByteBuffer ld1;
    ld1.u32(topicSize);
    ld1.u32(kNone); // browse back
    ld1.u32(kNone); // browse forward
    ld1.u32(number);
    ld1.u32(kNone); // non-scrolling region
    ld1.u32(kNone); // scrolling region
    ld1.u32(kNone); // next topic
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

// Cuts the stream into blocks: where each block's data begins in the decoded stream, and
// for compressed files each block's compressed bytes.
std::vector<std::size_t> CutBlocks(const TopicStream& s, bool compress,
                                   std::vector<Lz77Block>& compressed) {
    std::vector<std::size_t> starts;
    const std::size_t total = s.data().size();
    if (!compress) {
        for (std::size_t at = 0; at < total; at += kTopicBlockData)
            starts.push_back(at);
        return starts;
    }
    Lz77BlockCompressor compressor;
    std::size_t at = 0;
    while (at < total) {
        starts.push_back(at);
        compressed.push_back(
            compressor.compress(s.data(), s.opaque(), at, kTopicBlockData, kDecodedBlockSize));
        if (compressed.back().consumed == 0)
            break;
        at += compressed.back().consumed;
    }
    return starts;
}

} // namespace

TopicFileResult BuildTopicFile(const HelpDocument& doc, const std::vector<int>& browsePrevious,
                               const std::vector<int>& browseNext, bool compress,
                               FontTableBuilder& fonts) {
    TopicStream stream;
    std::vector<std::size_t> headerOf(doc.topics.size());
    for (std::size_t t = 0; t < doc.topics.size(); ++t) {
        const Topic& topic = doc.topics[t];
        std::vector<TextRecord> texts;
        std::vector<bool> keep;
        bool leading = true;
        for (const Paragraph& p : topic.paragraphs) {
            leading = leading && p.format.keepWithNext;
            for (TextRecord& r : EncodeParagraph(p, doc.formats, fonts)) {
                texts.push_back(std::move(r));
                keep.push_back(leading);
            }
        }
        const Bytes ld2 = TitleAndMacros(topic);
        std::size_t size = kLinkHeaderSize + kTopicHeaderSize + ld2.size();
        for (const TextRecord& r : texts)
            size += kLinkHeaderSize + r.linkData1.size() + r.linkData2.size();
        headerOf[t] =
            stream.add(kTopicHeaderRecord,
                       TopicHeader(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(t)),
                       ld2, static_cast<int>(t));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::size_t r = stream.add(kTextRecord, texts[i].linkData1, texts[i].linkData2,
                                             static_cast<int>(t));
            stream.records()[r].nonScroll = keep[i];
        }
    }
    // A closing header that holds nothing marks the end of the last topic.
    stream.add(kTopicHeaderRecord, TopicHeader(0, static_cast<std::uint32_t>(doc.topics.size())),
               {}, -1);

    // Positions and topic offsets follow from where the blocks begin.
    std::vector<Lz77Block> compressed;
    const std::vector<std::size_t> starts = CutBlocks(stream, compress, compressed);
    std::vector<Record>& records = stream.records();
    std::vector<std::uint32_t> position(records.size());
    std::vector<std::size_t> blockOf(records.size());
    TopicFileResult result;
    result.topicOffset.assign(doc.topics.size(), 0);
    std::uint32_t characters = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto b = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), records[i].start) - starts.begin() - 1);
        if (i == 0 || b != blockOf[i - 1])
            characters = 0;
        blockOf[i] = b;
        position[i] = static_cast<std::uint32_t>(kTopicBlockHeaderSize + b * kDecodedBlockSize +
                                                 (records[i].start - starts[b]));
        if (records[i].type == kTopicHeaderRecord && records[i].topic >= 0)
            result.topicOffset[static_cast<std::size_t>(records[i].topic)] =
                static_cast<std::uint32_t>(b) * kTopicOffsetBlock + characters;
        characters += records[i].textLength;
    }

    for (std::size_t i = 0; i < records.size(); ++i) {
        stream.patch(records[i].start + kPrevLinkAt, i == 0 ? kNone : position[i - 1]);
        stream.patch(records[i].start + kNextLinkAt,
                     i + 1 < records.size() ? position[i + 1] : kNone);
    }
    for (std::size_t t = 0; t < doc.topics.size(); ++t) {
        const std::size_t h = headerOf[t];
        const std::size_t at = records[h].start;
        auto offsetOf = [&](int other) {
            return other >= 0 ? result.topicOffset[static_cast<std::size_t>(other)] : kNone;
        };
        stream.patch(at + kBrowseBackAt, offsetOf(browsePrevious[t]));
        stream.patch(at + kBrowseForwardAt, offsetOf(browseNext[t]));
        std::uint32_t nonScroll = kNone, scroll = kNone;
        std::size_t next = h + 1;
        for (; next < records.size() && records[next].type == kTextRecord; ++next) {
            if (records[next].nonScroll && nonScroll == kNone)
                nonScroll = position[next];
            if (!records[next].nonScroll && scroll == kNone)
                scroll = position[next];
        }
        stream.patch(at + kNonScrollAt, nonScroll);
        stream.patch(at + kScrollAt, scroll);
        stream.patch(at + kNextTopicAt, next < records.size() ? position[next] : kNone);
    }

    // The blocks, each with the positions a reader needs to start reading inside it.
    ByteBuffer out;
    std::size_t first = 0; // first record starting at or after the current block
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::size_t begin = starts[b];
        const std::size_t end = b + 1 < starts.size() ? starts[b + 1] : stream.data().size();
        while (first < records.size() && records[first].start < begin)
            ++first;
        std::uint32_t lastLink = kNone, lastHeader = kNone;
        for (std::size_t i = first; i-- > 0;) {
            if (lastLink == kNone)
                lastLink = position[i];
            if (records[i].type == kTopicHeaderRecord) {
                lastHeader = position[i];
                break;
            }
        }
        const bool startsHere = first < records.size() && records[first].start < end;
        out.u32(lastLink);
        out.u32(startsHere ? position[first] : kNone);
        out.u32(lastHeader);
        const std::size_t blockEnd = out.size() + kTopicBlockData;
        if (compress) {
            Lz77Block& block = compressed[b];
            for (const auto& [in, at] : block.opaqueAt)
                block.out[at] = stream.data()[in]; // the positions just filled in
            const bool last = b + 1 == starts.size();
            if (block.consumed != end - begin || (!last && block.out.size() != kTopicBlockData))
                result.consistent = false;
            out.bytes(block.out);
        } else {
            out.bytes(stream.data().data() + begin, end - begin);
        }
        out.zeros(blockEnd - out.size());
    }
    result.file = out.take();
    return result;
}

} // namespace lfb::hc
