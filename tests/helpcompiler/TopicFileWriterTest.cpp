#include "helpcompiler/BrowseSequence.h"
#include "helpcompiler/RtfReader.h"
#include "helpcompiler/TopicFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lfb::hc {
namespace {

// Topics of one to several blocks, with non-scrolling headings, hot spots, a paragraph long
// enough to be split into two records, and a browse sequence out of the file's order;
// `largeFirst` gives the first topic that many more lines (of varying text, 1 KB each).
HelpDocument LinkedDocument(int largeFirst = 0) {
    constexpr int kTopics = 30;
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}";
    for (int t = 0; t < kTopics; ++t) {
        rtf += "#{\\footnote T" + std::to_string(t) + "}${\\footnote Topic " + std::to_string(t) +
               "}+{\\footnote s:" + std::to_string((t * 17 + 5) % kTopics) + "}\n";
        if (t % 3 == 0)
            rtf += "\\pard\\keepn {\\b Heading " + std::to_string(t) + "}\\par\\pard\n";
        for (int line = 0; line < (t * 7) % 40 + 1; ++line)
            rtf += "Line " + std::to_string(line) + " {\\uldb next}{\\v T" +
                   std::to_string((t + 1) % kTopics) + "} " +
                   std::string(static_cast<std::size_t>((line * 131 + t) % 700), 'a' + t % 26) +
                   "\\par\n";
        if (t == 7)
            rtf += std::string(32500, 'x') + "\\par\n";
        for (int line = 0; t == 0 && line < largeFirst; ++line)
            rtf += "Long " + std::to_string(line * 7919 % 1000) + " " +
                   std::string(1000, static_cast<char>('a' + line % 26)) + "\\par\n";
        rtf += "\\page\n";
    }
    rtf += "}";
    HelpDocument doc;
    Diagnostics diag;
    EXPECT_EQ(ReadRtf(rtf, "LINKED.RTF", doc, diag), RtfResult::Read);
    return doc;
}

struct TopicFile {
    Bytes bytes;
    std::vector<std::uint32_t> offsets;
    bool consistent = false;
    bool inBackground = false;
    bool chainsInBackground = false;
};

TopicFile Write(const HelpDocument& doc, bool compress, BlockThread thread,
                std::size_t batchBytes) {
    TopicSpill spill;
    TopicFileWriter writer(compress, spill, thread, batchBytes);
    FontTableBuilder fonts;
    std::vector<BrowseCode> browse;
    for (std::size_t t = 0; t < doc.topics.size(); ++t) {
        writer.add(doc.topics[t], doc.formats, fonts);
        browse.push_back({static_cast<int>(t), doc.topics[t].browse});
    }
    TopicFile out;
    out.inBackground = writer.cutInBackground();
    out.chainsInBackground = writer.chainsInBackground();
    writer.finish();
    const BrowseLinks links = LinkBrowseSequences(doc.topics.size(), browse);
    writer.setBrowseLinks(links.previous, links.next);
    out.consistent = writer.consistent();
    out.offsets = writer.topicOffsets();
    BytesSink sink(out.bytes);
    EXPECT_TRUE(spill.copyTo(sink));
    return out;
}

struct Handing {
    const char* name;
    BlockThread thread;
    std::size_t batchBytes;
};

// However the records are gathered and wherever the blocks are cut, the file is the one of
// blocks cut after every topic on the calling thread.
class TopicBlocks : public ::testing::TestWithParam<std::tuple<Handing, bool>> {};

TEST_P(TopicBlocks, AreTheSameHoweverTheRecordsAreHandedOn) {
    const auto& [handing, compress] = GetParam();
    const HelpDocument doc = LinkedDocument();
    ASSERT_EQ(doc.topics.size(), 30u);
    const TopicFile reference = Write(doc, compress, BlockThread::Never, 1);
    ASSERT_TRUE(reference.consistent);
    ASSERT_GT(reference.bytes.size(), 10 * winhelp::kTopicBlockSize);

    const TopicFile file = Write(doc, compress, handing.thread, handing.batchBytes);
    EXPECT_TRUE(file.consistent);
    EXPECT_EQ(file.offsets, reference.offsets);
    EXPECT_TRUE(file.bytes == reference.bytes);
    if (handing.thread != BlockThread::Never) {
        EXPECT_TRUE(file.inBackground);
    }
    // Only a compressed file has chains to make.
    EXPECT_EQ(file.chainsInBackground, handing.thread == BlockThread::AlwaysChained && compress);
}

const Handing kHandings[] = {
    {"OneBatchOnTheCallingThread", BlockThread::Never, std::size_t{1} << 30},
    {"DefaultBatchesOnTheCallingThread", BlockThread::Never, kTopicBatchBytes},
    {"EveryTopicToASecondThread", BlockThread::Always, 1},
    {"SmallBatchesToASecondThread", BlockThread::Always, 3000},
    {"DefaultBatchesToASecondThread", BlockThread::Always, kTopicBatchBytes},
    {"EveryTopicToChainsMadeAhead", BlockThread::AlwaysChained, 1},
    {"SmallBatchesToChainsMadeAhead", BlockThread::AlwaysChained, 3000},
    {"DefaultBatchesToChainsMadeAhead", BlockThread::AlwaysChained, kTopicBatchBytes},
};

std::string HandingName(const ::testing::TestParamInfo<std::tuple<Handing, bool>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "Compressed" : "Uncompressed");
}

INSTANTIATE_TEST_SUITE_P(Handings, TopicBlocks,
                         ::testing::Combine(::testing::ValuesIn(kHandings), ::testing::Bool()),
                         HandingName);

// A batch of one topic too large for chains made ahead is compressed from the compressor's
// own chains, and the batches after it from chains made ahead again.
TEST(TopicBlocks, AreTheSameAfterATopicTooLargeForChainsMadeAhead) {
    const HelpDocument doc = LinkedDocument(300);
    const TopicFile reference = Write(doc, true, BlockThread::Never, 1);
    const TopicFile file = Write(doc, true, BlockThread::AlwaysChained, kTopicBatchBytes);
    ASSERT_TRUE(file.chainsInBackground);
    EXPECT_TRUE(file.consistent);
    EXPECT_EQ(file.offsets, reference.offsets);
    EXPECT_TRUE(file.bytes == reference.bytes);
}

// A writer given up before its end (the sources had errors) stops its thread and leaves.
TEST(TopicBlockPipeline, AWriterLeftUnfinishedStopsItsThread) {
    const HelpDocument doc = LinkedDocument();
    TopicSpill spill;
    {
        TopicFileWriter writer(true, spill, BlockThread::Always, 1);
        FontTableBuilder fonts;
        for (const Topic& t : doc.topics)
            writer.add(t, doc.formats, fonts);
        EXPECT_TRUE(writer.cutInBackground());
    }
}

TEST(TopicBlockPipeline, UsesASecondThreadOnlyWithASecondProcessor) {
    const HelpDocument doc = LinkedDocument();
    TopicSpill spill;
    TopicFileWriter writer(true, spill, BlockThread::WhenProcessors, 1);
    FontTableBuilder fonts;
    for (const Topic& t : doc.topics)
        writer.add(t, doc.formats, fonts);
    EXPECT_EQ(writer.cutInBackground(), UsableProcessors() >= 2);
    EXPECT_EQ(writer.chainsInBackground(), UsableProcessors() >= 3);
    writer.finish();
    EXPECT_TRUE(writer.consistent());
}

} // namespace
} // namespace lfb::hc
