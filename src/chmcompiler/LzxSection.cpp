#include "chmcompiler/LzxSection.h"

#include "chmcompiler/LzxEncoder.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

namespace lfb::chm {
namespace {

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

namespace {

constexpr std::size_t kInterval = std::size_t{kFramesPerReset} * kLzxFrameSize;
// Reset intervals are coded independently, so a few threads share them out.
constexpr unsigned kMaxThreads = 4;
constexpr std::size_t kIntervalsPerThread = 8; // fewer are not worth a thread
// The intervals a batch holds: enough for every thread's share, few enough to stay small.
constexpr std::size_t kBatchIntervals = std::size_t{kMaxThreads} * kIntervalsPerThread * 2;

struct Part {
    Bytes content;
    std::vector<std::uint64_t> frameOffsets; // within `content`
};

// The intervals [first, last) of the `size` bytes at `stream`, one after the other.
void CompressIntervals(const std::uint8_t* stream, std::size_t size, std::size_t first,
                       std::size_t last, Part& part) {
    // Readers always decode whole frames, so the last one is filled up with zeros.
    Bytes interval(kInterval);
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t at = i * kInterval;
        const std::size_t length = std::min(kInterval, size - at);
        const std::size_t frames = (length + kLzxFrameSize - 1) / kLzxFrameSize;
        std::fill(std::copy_n(stream + at, length, interval.begin()), interval.end(), 0);
        LzxIntervalEncoder encoder(interval.data(), frames * kLzxFrameSize);
        for (std::size_t f = 0; f < frames; ++f) {
            part.frameOffsets.push_back(part.content.size());
            encoder.encodeFrame(f * kLzxFrameSize, (f + 1) * kLzxFrameSize, part.content);
        }
    }
}

} // namespace

LzxStream::LzxStream(hc::ByteSink& content) : content_(content) {
    batch_.reserve(kBatchIntervals * kInterval);
}

void LzxStream::append(const std::uint8_t* data, std::size_t size) {
    uncompressedSize_ += size;
    while (size > 0) {
        const std::size_t take = std::min(size, kBatchIntervals * kInterval - batch_.size());
        batch_.insert(batch_.end(), data, data + take);
        data += take;
        size -= take;
        if (batch_.size() == kBatchIntervals * kInterval)
            codeBatch();
    }
}

void LzxStream::finish() {
    codeBatch();
}

void LzxStream::codeBatch() {
    const std::size_t intervals = (batch_.size() + kInterval - 1) / kInterval;
    if (intervals == 0)
        return;
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), intervals / kIntervalsPerThread),
        1, kMaxThreads);
    std::vector<Part> parts(threads);
    std::vector<std::thread> workers;
    const std::size_t share = (intervals + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
        const std::size_t first = std::min(intervals, t * share);
        const std::size_t last = std::min(intervals, (t + 1) * share);
        try {
            workers.emplace_back(CompressIntervals, batch_.data(), batch_.size(), first, last,
                                 std::ref(parts[t]));
        } catch (const std::system_error&) {
            // no thread to be had: here
            CompressIntervals(batch_.data(), batch_.size(), first, last, parts[t]);
        }
    }
    CompressIntervals(batch_.data(), batch_.size(), 0, std::min(intervals, share), parts[0]);
    for (std::thread& w : workers)
        w.join();
    for (const Part& part : parts) {
        for (const std::uint64_t offset : part.frameOffsets)
            frameOffsets_.push_back(contentSize_ + offset);
        content_.write(part.content.data(), part.content.size());
        contentSize_ += part.content.size();
    }
    batch_.clear();
}

LzxSection CompressLzx(const Bytes& stream) {
    LzxSection section;
    hc::BytesSink content(section.content);
    LzxStream lzx(content);
    lzx.append(stream.data(), stream.size());
    lzx.finish();
    section.frameOffsets = lzx.frameOffsets();
    section.uncompressedSize = lzx.uncompressedSize();
    return section;
}

Bytes LzxControlData() {
    Bytes out;
    PutU32(out, 6); // the DWORDs that follow
    out.insert(out.end(), {'L', 'Z', 'X', 'C'});
    PutU32(out, 2); // version: the sizes below count 32 KB units
    PutU32(out, kFramesPerReset * kLzxFrameSize / 0x8000);
    PutU32(out, kWindowFrames * kLzxFrameSize / 0x8000);
    PutU32(out, 1); // windows per reset
    PutU32(out, 0);
    return out;
}

Bytes LzxResetTable(const std::vector<std::uint64_t>& frameOffsets,
                    std::uint64_t uncompressedSize, std::uint64_t contentSize) {
    hc::ByteBuffer out;
    auto u64 = [&out](std::uint64_t v) {
        out.u32(static_cast<std::uint32_t>(v));
        out.u32(static_cast<std::uint32_t>(v >> 32));
    };
    out.u32(2);
    out.u32(static_cast<std::uint32_t>(frameOffsets.size()));
    out.u32(8);    // bytes per entry
    out.u32(0x28); // the header's size: where the entries start
    u64(uncompressedSize);
    u64(contentSize);
    u64(kLzxFrameSize);
    for (std::uint64_t offset : frameOffsets)
        u64(offset);
    return out.take();
}

} // namespace lfb::chm
