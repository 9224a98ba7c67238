// lfb merge3's work on two notebooks of 10,000 topics of 4 KB that each changed 100 topics
// (other ones on each side), beside its floor: reading the three files whole and writing the
// merged bytes to a new file, synced once, with plain POSIX calls.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "gitmerge/NotebookImage.h"
#include "gitmerge/NotebookMerge.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace lfb::bench {
namespace {

constexpr std::size_t kChangedEvery = 100; // 100 of the 10,000 topics on each side

// The bench notebook with every kChangedEvery-th topic (from `first`) given a new first line.
std::string BenchBytes(std::size_t first) {
    NotebookImage book;
    book.version = 9045;
    for (std::size_t i = 0; i < kBenchTopics; ++i) {
        std::string text = BenchTopicText(i);
        if (first < kChangedEvery && i % kChangedEvery == first)
            text = "changed on one side\n" + text;
        book.topics.push_back({book.Keep(BenchTopicName(i)), {}, book.Keep(std::move(text))});
    }
    return NotebookBytes(book);
}

struct Data {
    BenchFolder folder;
    std::string base = folder.file("BASE.LFB"), ours = folder.file("OURS.LFB"),
                theirs = folder.file("THEIRS.LFB"), out = folder.file("OUT.LFB");
    std::string oursBytes = BenchBytes(10);

    Data() {
        if (!WriteNewFile(base, BenchBytes(kChangedEvery)) || !WriteNewFile(ours, oursBytes) ||
            !WriteNewFile(theirs, BenchBytes(60)))
            std::abort();
    }
};

Data& data() {
    static Data d;
    return d;
}

// Each run merges into a fresh copy of ours, as git hands the driver one (written, not synced).
void FreshOurs() {
    ::unlink(data().out.c_str());
    if (!WriteNewFile(data().out, data().oursBytes))
        std::abort();
}

void BM_Merge3(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshOurs();
        state.ResumeTiming();
        const auto base = ReadNotebookImage(data().base);
        const auto ours = ReadNotebookImage(data().out);
        const auto theirs = ReadNotebookImage(data().theirs);
        if (!base || !ours || !theirs) {
            state.SkipWithError("read failed");
            break;
        }
        const NotebookMergeResult result = MergeNotebooks(*base, *ours, *theirs);
        if (!result.conflicts.empty() || result.merged.topics.size() != kBenchTopics ||
            !WriteNotebookImage(result.merged, data().out))
            state.SkipWithError("merge failed");
    }
}

void BM_FloorReadThreeWriteOneSynced(benchmark::State& state) {
    const std::string target = data().folder.file("FLOOR.LFB");
    std::vector<char> buf(65536);
    for (auto _ : state) {
        state.PauseTiming();
        // The same start as the merge's: a fresh copy of ours still on its way to the disk.
        FreshOurs();
        ::unlink(target.c_str());
        state.ResumeTiming();
        std::size_t total = 0;
        for (const std::string* path : {&data().base, &data().out, &data().theirs})
            total += ReadWhole(*path, buf);
        benchmark::DoNotOptimize(total);
        if (!WriteNewFile(target, data().oursBytes, true))
            state.SkipWithError("write failed");
    }
    ::unlink(target.c_str());
}

BENCHMARK(BM_Merge3)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadThreeWriteOneSynced)->Apply(TimedOnce);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv, {{"BM_Merge3", "BM_FloorReadThreeWriteOneSynced"}});
    return 0;
}
