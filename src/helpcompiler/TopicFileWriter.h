#pragma once
// The |TOPIC file: every topic as a topic header record followed by its text records, all
// chained by position, cut into blocks by the TopicBlockCutter.
//
// The topics are encoded here as they arrive and gathered in batches of records; each batch
// goes on to the cutter (on a second thread when there is a processor for it, see
// TopicBlockPipeline), so that only the current topic, a few batches and about one block are
// held.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/FontTableBuilder.h"
#include "helpcompiler/HelpDocument.h"
#include "helpcompiler/ParagraphEncoder.h"
#include "helpcompiler/TopicBlockCutter.h"
#include "helpcompiler/TopicBlockPipeline.h"
#include "helpcompiler/TopicSpill.h"

#include <cstdint>
#include <vector>

namespace lfb::hc {

// The records gathered before they go on to be cut: large enough that handing them over
// costs next to nothing, small enough to stay in the processor's caches.
inline constexpr std::size_t kTopicBatchBytes = std::size_t{64} << 10;

class TopicFileWriter {
public:
    TopicFileWriter(bool compress, TopicSpill& spill,
                    BlockThread thread = BlockThread::WhenProcessors,
                    std::size_t batchBytes = kTopicBatchBytes)
        : cutter_(compress, spill), pipeline_(cutter_, thread), batchBytes_(batchBytes) {}

    // Appends the next topic (numbered from 0 in the order of the calls).
    void add(const Topic& topic, const FormatTable& formats, FontTableBuilder& fonts);
    // Closes the chain and cuts the last blocks; every topic offset is known afterwards.
    void finish();
    const std::vector<std::uint32_t>& topicOffsets() const { return cutter_.topicOffsets(); }
    // After finish: the topics before and after each topic in its browse sequence, or -1.
    void setBrowseLinks(const std::vector<int>& previous, const std::vector<int>& next) {
        cutter_.setBrowseLinks(previous, next);
    }
    // False would be a fault of the block layout.
    bool consistent() const { return cutter_.consistent(); }
    // Whether the blocks are being cut on a second thread.
    bool cutInBackground() const { return pipeline_.inBackground(); }
    bool chainsInBackground() const { return pipeline_.chainsInBackground(); }

private:
    void append(std::uint8_t type, const Bytes& ld1, const Bytes& ld2, int topic);

    TopicBlockCutter cutter_;
    TopicBlockPipeline pipeline_; // after cutter_, which its thread uses
    const std::size_t batchBytes_;
    std::uint32_t topics_ = 0;
    std::uint32_t records_ = 0;
    // Per topic, reused.
    TextRecords texts_;
    std::vector<bool> keep_;
    ByteBuffer header_, title_;
};

} // namespace lfb::hc
