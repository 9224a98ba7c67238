// MergeTopics of a notebook of 10,000 topics of 4 KB and ImportTopics of the merged file, each
// beside its floor, the same file work done with plain POSIX calls:
//   merge  - read the 10,000 work files, write the merged bytes to a new file, sync it once;
//   import - read the merged file, write the 10,000 work files (never synced, as work files
//            are not).
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "store/ImportMerge.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace lfb::bench {
namespace {

constexpr const char* kIdLine = "#TOPIC#";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The loaded bench notebook and its merged text, made once for the whole run.
struct Data {
    BenchFolder folder;
    Notebook book;
    std::string merged = folder.file("MERGED.TXT");
    std::string mergedBytes;
    std::vector<std::string> workFiles;
    std::vector<std::string> workBytes;

    Data() {
        const std::string notebook = folder.file("BENCH.LFB");
        WriteBenchNotebook(notebook);
        MakeBenchWorkDir(book, folder);
        if (!LoadNotebook(book, notebook) || !MergeTopics(book, merged, kIdLine))
            std::abort();
        mergedBytes = ReadAll(merged);
        for (const std::string& name : book.topics.SortedNames())
            workFiles.push_back(book.topics.WorkPathOf(name).value());
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            workBytes.push_back(BenchWorkFileBytes(i));
    }
    ~Data() { RemoveWorkArea(book); }
};

Data& data() {
    static Data d;
    return d;
}

void BM_MergeTopics(benchmark::State& state) {
    const std::string out = data().folder.file("OUT.TXT");
    // Every timed merge replaces an existing file, backup included.
    if (!MergeTopics(data().book, out, kIdLine))
        std::abort();
    for (auto _ : state)
        if (!MergeTopics(data().book, out, kIdLine))
            state.SkipWithError("merge failed");
    state.SetBytesProcessed(state.iterations() * data().mergedBytes.size());
}

void BM_FloorReadFilesWriteOneSynced(benchmark::State& state) {
    const std::string target = data().folder.file("FLOOR.TXT");
    const std::string& bytes = data().mergedBytes;
    std::vector<char> buf(65536);
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
        std::size_t total = 0;
        for (const std::string& path : data().workFiles)
            total += ReadWhole(path, buf);
        benchmark::DoNotOptimize(total);
        if (!WriteNewFile(target, bytes, true))
            state.SkipWithError("write failed");
    }
    ::unlink(target.c_str());
}

void BM_ImportTopics(benchmark::State& state) {
    double heapPerTopic = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Notebook>();
        MakeBenchWorkDir(*book, data().folder);
        const std::size_t heap = HeapInUse();
        state.ResumeTiming();
        if (!ImportTopics(*book, data().merged, kIdLine) || book->topics.Count() != kBenchTopics)
            state.SkipWithError("import failed");
        state.PauseTiming();
        heapPerTopic = double(HeapInUse() - heap) / kBenchTopics;
        RemoveWorkArea(*book);
        book.reset();
        state.ResumeTiming();
    }
    // What an import keeps per topic: its name and work path, never its text.
    state.counters["heap_B_per_topic"] = heapPerTopic;
    state.SetBytesProcessed(state.iterations() * data().mergedBytes.size());
}

void BM_FloorReadMergedWriteFiles(benchmark::State& state) {
    std::vector<char> whole(data().mergedBytes.size());
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = MakeFloorDir(data().folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadWhole(data().merged, whole));
        if (!WriteNumberedFiles(dir, data().workBytes))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveNumberedFiles(dir, kBenchTopics);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_MergeTopics)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadFilesWriteOneSynced)->Apply(TimedOnce);
BENCHMARK(BM_ImportTopics)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadMergedWriteFiles)->Apply(TimedOnce);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_MergeTopics", "BM_FloorReadFilesWriteOneSynced"},
                                  {"BM_ImportTopics", "BM_FloorReadMergedWriteFiles"},
                              });
    return 0;
}
