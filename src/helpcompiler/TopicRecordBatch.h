#pragma once
// Records of the |TOPIC stream on their way from the topic encoder to the block cutter: the
// records' bytes as they will decode, which of those bytes are fields filled in only once
// other records are placed, and what the cutter needs to fill them in. Offsets count from
// the start of the decoded stream; record numbers count every record written before.
#include "helpcompiler/ByteBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace lfb::hc {

struct TopicStreamRecord {
    std::uint64_t start = 0;      // offset in the decoded stream
    std::uint32_t textLength = 0; // characters a text record counts for topic offsets
    int topic = -1;               // of a topic header; -1 for text and the closing record
    bool header = false;
};

// A field of a topic header whose value is a position or topic offset not known yet.
struct WaitingField {
    std::uint64_t at = 0;     // offset of the field in the decoded stream
    std::uint32_t target = 0; // the record whose position it takes, or the browse topic
    std::array<std::uint64_t, 4> fileAt{}; // where each byte went in the spill, once cut
};

struct TopicRecordBatch {
    std::uint64_t start = 0; // offset of data[0] in the decoded stream
    Bytes data;
    // Where the four-byte fields filled in later begin, from data[0]: those bytes are opaque
    // to the compressor.
    std::vector<std::uint32_t> opaqueFields;
    std::vector<TopicStreamRecord> records;
    // Region and next-topic fields, in stream order (which is also the order of their targets).
    std::vector<WaitingField> waiting;
    std::vector<WaitingField> browseBack, browseForward; // one each a topic
    std::size_t topics = 0; // topics that begin in this batch
    bool last = false;      // the closing record is in it: the stream ends here
    // The compressor's chains made ahead (see Lz77ChainBuilder), when `chained`: for the
    // places from three before `start` (the stream's first) to three before the end (the end
    // in the last batch); set by the chain maker, which sizes them.
    bool chained = false;
    std::uint64_t chainsStart = 0; // stream position of prev4[0]
    std::vector<std::uint16_t> prev4, prev3;

    void clear(std::uint64_t at) {
        start = at;
        data.clear();
        opaqueFields.clear();
        records.clear();
        waiting.clear();
        browseBack.clear();
        browseForward.clear();
        topics = 0;
        last = false;
        chained = false; // prev4 and prev3 keep their memory for the next chains
    }
};

// Appends to `flags` one flag a byte of the batch's data: 1 for the bytes of its fields.
inline void AppendOpaqueFlags(const TopicRecordBatch& batch, Bytes& flags) {
    constexpr std::size_t kFieldBytes = 4;
    const std::size_t at = flags.size();
    flags.resize(at + batch.data.size(), 0);
    for (const std::uint32_t field : batch.opaqueFields)
        std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(at + field), kFieldBytes, 1);
}

} // namespace lfb::hc
