#pragma once
// Hands batches of |TOPIC records to the block cutter, on a second thread when the machine has
// a second processor: compressing the blocks then overlaps with reading and encoding the
// topics that follow. The blocks are cut in stream order either way, so the bytes are the
// same; with one processor, or when no thread can be started, the batches are cut at once on
// the calling thread. With a third processor, a third thread makes the compressor's chains
// for each batch before the cutter takes it (the chains do not depend on where blocks begin),
// so that the cutter only searches: the same blocks, sooner.
#include "helpcompiler/Lz77.h"
#include "helpcompiler/TopicBlockCutter.h"
#include "helpcompiler/TopicRecordBatch.h"
#include "helpcompiler/UsableProcessors.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lfb::hc {

enum class BlockThread {
    Never,          // cut on the calling thread
    WhenProcessors, // on a second thread when this process may run on two processors
    Always,         // on a second thread whenever one can be started
    AlwaysChained   // as Always, and the chains on a third thread whenever one can be started
};

class TopicBlockPipeline {
public:
    TopicBlockPipeline(TopicBlockCutter& cutter, BlockThread mode);
    ~TopicBlockPipeline();
    TopicBlockPipeline(const TopicBlockPipeline&) = delete;
    TopicBlockPipeline& operator=(const TopicBlockPipeline&) = delete;

    // The batch being filled.
    TopicRecordBatch& batch() { return *filling_; }
    // Hands the batch being filled on; batch() is a fresh one beginning where it ended.
    void submit();
    // Returns once every batch submitted is cut; a failure of the second thread (out of
    // memory) is thrown here.
    void drain();
    // Whether the batches go to a second thread (for tests).
    bool inBackground() const { return worker_.joinable(); }
    bool chainsInBackground() const { return chainer_.joinable(); }

private:
    // Enough batches that each thread keeps working while the one before it waits to be
    // scheduled again on a busy machine; a reader that waits for spare batches is woken once
    // half of them are free, not for every one. Chains take four times a batch's bytes: only
    // a few batches hold them at a time, the chainer being quick to catch up.
    static constexpr std::size_t kBatchesInFlight = 32;
    static constexpr std::size_t kRefill = kBatchesInFlight / 2;
    static constexpr std::size_t kChainedInFlight = 8;

    void startWorker();
    void work();
    void chain();
    void stopWorker();

    TopicBlockCutter& cutter_;
    BlockThread mode_;
    bool tried_ = false; // whether a second thread was started or found impossible
    std::unique_ptr<TopicRecordBatch> filling_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<TopicRecordBatch>> unchained_; // in order, for the chainer
    std::deque<std::unique_ptr<TopicRecordBatch>> ready_; // in order, for the worker
    std::vector<std::unique_ptr<TopicRecordBatch>> spare_; // cut, to be filled again
    std::size_t made_ = 1; // batches in existence
    bool busy_ = false;    // the worker is cutting a batch
    bool chaining_ = false; // the chainer is making a batch's chains
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
    // Batches larger than this get no chains made ahead.
    static constexpr std::size_t kChainedBatchBytes = std::size_t{128} << 10;
    static constexpr std::size_t kChainStretch = std::size_t{64} << 10;
    // Chain memory for the batches to chain: at most kChainedInFlight exist; a batch gives
    // its chains back once cut.
    struct ChainMemory {
        std::vector<std::uint16_t> prev4, prev3;
    };
    std::vector<ChainMemory> freeChains_;
    std::size_t chainMemories_ = 0;
    bool chainerWaits_ = false; // for chain memory
    Lz77ChainBuilder chains_; // the chainer's, with the flags of the batch it chains
    Bytes chainOpaque_;
    std::vector<std::uint16_t> skipped4_, skipped3_; // the chains of a batch too large
    std::thread chainer_;
};

} // namespace lfb::hc
