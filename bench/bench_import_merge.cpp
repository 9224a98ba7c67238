// MergeTopics of a notebook of 10,000 topics of 4 KB and ImportTopics of the merged file, each
// beside its floor, the same file work done with plain POSIX calls:
//   merge  - read the 10,000 work files, write the merged bytes to a new file, sync it once;
//   import - read the merged file, write the 10,000 work files (never synced, as work files
//            are not).
#include "BenchNotebook.h"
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

constexpr int kRepetitions = 11;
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
            workFiles.push_back(book.topics.WorkPathOf(name));
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            workBytes.push_back(BenchWorkFileBytes(i));
    }
    ~Data() { RemoveWorkArea(book); }
};

Data& data() {
    static Data d;
    return d;
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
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
        for (const std::string& path : data().workFiles) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
                total += static_cast<std::size_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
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
        std::string dir = data().folder.file("FLOORXXXXXX");
        if (!::mkdtemp(dir.data()))
            std::abort();
        state.ResumeTiming();
        const int in = ::open(data().merged.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        for (ssize_t n; (n = ::read(in, whole.data() + got, whole.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        ::close(in);
        char name[16];
        for (std::size_t i = 0; i < kBenchTopics; ++i) {
            std::snprintf(name, sizeof name, "/N%07zu", i);
            const std::string& bytes = data().workBytes[i];
            const int fd =
                ::open((dir + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                state.SkipWithError("write failed");
            ::close(fd);
        }
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
}

#define LFB_IMPORT_MERGE_BENCH(fn)                                                                 \
    BENCHMARK(fn)                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(kRepetitions)

LFB_IMPORT_MERGE_BENCH(BM_MergeTopics);
LFB_IMPORT_MERGE_BENCH(BM_FloorReadFilesWriteOneSynced);
LFB_IMPORT_MERGE_BENCH(BM_ImportTopics);
LFB_IMPORT_MERGE_BENCH(BM_FloorReadMergedWriteFiles);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    // Repetitions of the operations and their floors run interleaved in random order, so that
    // a change in the machine's load falls on both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    lfb::bench::RatioReporter reporter({
        {"BM_MergeTopics", "BM_FloorReadFilesWriteOneSynced"},
        {"BM_ImportTopics", "BM_FloorReadMergedWriteFiles"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
