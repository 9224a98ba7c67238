#pragma once
// The |TOPIC file: every topic as a topic header record followed by its text records, all
// chained by position, cut into 4 KB blocks (LZ77-compressed or not) with a 12-byte header
// each. Positions count 16 KB of decoded data per block; topic offsets count characters
// per block, which is how jumps, contents, keywords and titles find their topics.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/FontTable.h"
#include "helpcompiler/HelpDocument.h"

#include <cstdint>
#include <vector>

namespace lfb::hc {

inline constexpr std::size_t kTopicBlockSize = 4096;
inline constexpr std::size_t kTopicBlockHeaderSize = 12;
inline constexpr std::size_t kTopicBlockData = kTopicBlockSize - kTopicBlockHeaderSize;
inline constexpr std::size_t kDecodedBlockSize = 16384; // one position slot per block
inline constexpr std::uint32_t kTopicOffsetBlock = 0x8000;
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

struct TopicFileResult {
    Bytes file;                             // the |TOPIC file
    std::vector<std::uint32_t> topicOffset; // per topic, for every other part of the file
    bool consistent = true;                 // false would be a fault of the block layout
};

// `browsePrevious` and `browseNext` give for each topic the topic before and after it in its
// browse sequence, or -1.
TopicFileResult BuildTopicFile(const HelpDocument& document, const std::vector<int>& browsePrevious,
                               const std::vector<int>& browseNext, bool compress,
                               FontTableBuilder& fonts);

} // namespace lfb::hc
