#include "helpcompiler/TopicBlockPipeline.h"

#include <algorithm>
#include <malloc.h>
#include <pthread.h>
#include <system_error>

namespace lfb::hc {
namespace {

// So that a profile or `top -H` tells the threads apart.
void NameThread(const char* name) {
#if defined(__GLIBC__)
    ::pthread_setname_np(::pthread_self(), name);
#else
    (void)name;
#endif
}

} // namespace

TopicBlockPipeline::TopicBlockPipeline(TopicBlockCutter& cutter, BlockThread mode)
    : cutter_(cutter), mode_(mode), filling_(std::make_unique<TopicRecordBatch>()) {}

TopicBlockPipeline::~TopicBlockPipeline() {
    stopWorker();
}

void TopicBlockPipeline::startWorker() {
    tried_ = true;
    const std::size_t processors = mode_ == BlockThread::WhenProcessors ? UsableProcessors() : 0;
    if (mode_ == BlockThread::Never || (mode_ == BlockThread::WhenProcessors && processors < 2))
        return;
    try {
        worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the batches are cut here, as on one processor.
        return;
    }
    const bool chains = mode_ == BlockThread::AlwaysChained ||
                        (mode_ == BlockThread::WhenProcessors && processors >= 3);
    if (!chains || !cutter_.compresses())
        return;
    try {
        chainer_ = std::thread([this] { chain(); });
    } catch (const std::system_error&) {
        // The cutter makes its chains itself.
    }
}

void TopicBlockPipeline::submit() {
    const std::uint64_t end = filling_->start + filling_->data.size();
    // A document that fits one batch is cut at once: a thread would only cost.
    if (!tried_ && !filling_->last)
        startWorker();
    if (!worker_.joinable()) {
        cutter_.take(*filling_);
        filling_->clear(end);
        return;
    }
    std::unique_lock lock(mutex_);
    (chainer_.joinable() ? unchained_ : ready_).push_back(std::move(filling_));
    changed_.notify_all();
    if (spare_.empty() && made_ < kBatchesInFlight) {
        ++made_;
        lock.unlock();
        filling_ = std::make_unique<TopicRecordBatch>();
    } else {
        // Every batch is made and none is free: wait until half of them are.
        if (spare_.empty())
            changed_.wait(lock, [this] { return spare_.size() >= kRefill || failure_; });
        if (failure_)
            std::rethrow_exception(failure_);
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    filling_->clear(end);
}

void TopicBlockPipeline::drain() {
    const bool stopped = worker_.joinable();
    if (stopped) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return (unchained_.empty() && !chaining_ && ready_.empty() && !busy_) || failure_;
        });
        if (failure_)
            std::rethrow_exception(failure_);
        lock.unlock();
        stopWorker();
    }
    // What comes after the topics (the index files) needs the memory more.
    spare_.clear();
    freeChains_.clear();
    filling_ = std::make_unique<TopicRecordBatch>();
#if defined(__GLIBC__)
    // The second thread's allocations sit in a heap of their own, which the calling thread
    // does not take from: give it back.
    if (stopped)
        ::malloc_trim(0);
#endif
}

void TopicBlockPipeline::work() {
    NameThread("lfbhc cutter");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !ready_.empty(); });
        if (stop_)
            return;
        std::unique_ptr<TopicRecordBatch> batch = std::move(ready_.front());
        ready_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            cutter_.take(*batch);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            busy_ = false;
            changed_.notify_all();
            return;
        }
        lock.lock();
        busy_ = false;
        if (batch->prev4.capacity() > 0 || batch->prev3.capacity() > 0) {
            ChainMemory& memory = freeChains_.emplace_back();
            memory.prev4.swap(batch->prev4);
            memory.prev3.swap(batch->prev3);
        }
        spare_.push_back(std::move(batch));
        // The reader waits for half the batches, the chainer for chain memory.
        if (spare_.size() >= kRefill || ready_.empty() || (chainerWaits_ && !freeChains_.empty()))
            changed_.notify_all();
    }
}

void TopicBlockPipeline::chain() {
    NameThread("lfbhc chains");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !unchained_.empty(); });
        if (stop_)
            return;
        std::unique_ptr<TopicRecordBatch> batch = std::move(unchained_.front());
        unchained_.pop_front();
        chaining_ = true;
        if (batch->data.size() <= kChainedBatchBytes) {
            // Memory for its chains: a free one, a new one while fewer exist than may, or
            // one the cutter gives back.
            if (freeChains_.empty() && chainMemories_ >= kChainedInFlight) {
                chainerWaits_ = true;
                changed_.wait(lock, [this] { return stop_ || !freeChains_.empty() || failure_; });
                chainerWaits_ = false;
            }
            if (stop_ || failure_)
                return;
            if (freeChains_.empty()) {
                ++chainMemories_;
            } else {
                batch->prev4.swap(freeChains_.back().prev4);
                batch->prev3.swap(freeChains_.back().prev3);
                freeChains_.pop_back();
            }
        }
        lock.unlock();
        try {
            chainOpaque_.clear();
            AppendOpaqueFlags(*batch, chainOpaque_);
            batch->chainsStart = chains_.next();
            batch->chained = batch->data.size() <= kChainedBatchBytes;
            if (batch->chained) {
                chains_.add(batch->data, chainOpaque_, batch->last, batch->prev4, batch->prev3);
            } else {
                // A batch of one very large topic: its chains would take eight bytes a byte
                // twice over; the cutter makes them as it goes. The builder still reads it,
                // a stretch at a time, for the chains after it.
                const std::span<const std::uint8_t> data(batch->data);
                for (std::size_t at = 0; at < data.size(); at += kChainStretch) {
                    const std::size_t n = std::min(kChainStretch, data.size() - at);
                    chains_.add(data.subspan(at, n), std::span(chainOpaque_).subspan(at, n),
                                batch->last && at + n == data.size(), skipped4_, skipped3_);
                }
            }
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            chaining_ = false;
            changed_.notify_all();
            return;
        }
        lock.lock();
        chaining_ = false;
        ready_.push_back(std::move(batch));
        changed_.notify_all();
    }
}

void TopicBlockPipeline::stopWorker() {
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    worker_.join();
    if (chainer_.joinable())
        chainer_.join();
}

} // namespace lfb::hc
