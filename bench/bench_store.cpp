// LoadNotebook, SaveNotebook and DeleteAllWorkFiles on a notebook of 10,000 topics of 4 KB,
// each beside its floor: the same files written, read back and deleted with plain POSIX calls.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "platform/Ui.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace lfb::bench {
namespace {

// The generated notebook and the work-file bytes of its topics, made once for the whole run.
struct Data {
    // The order of the members matters: the folder is built first because the initializer of
    // notebook asks it for a path, and it is destroyed last.
    BenchFolder folder;
    std::string notebook = folder.file("BENCH.LFB");
    std::vector<std::string> workBytes;
    std::size_t notebookSize = 0;

    // Both halves are needed: the notebook feeds the real loads, while workBytes gives the floors
    // one entry for each of the kBenchTopics topics.
    Data() {
        WriteBenchNotebook(notebook);
        notebookSize = std::filesystem::file_size(notebook);
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            workBytes.push_back(BenchWorkFileBytes(i));
    }
};

// The static is built on the first call, which main arranges through its callback, so that
// generating the notebook falls into no timed section.
Data& data() {
    static Data d;
    return d;
}

// Aborts on a failed load, as there is no benchmark state here to report it to. The caller must
// pass the result to Discard, which removes the work directory made here.
std::unique_ptr<Notebook> LoadedNotebook(const BenchFolder& folder) {
    auto book = std::make_unique<Notebook>();
    MakeBenchWorkDir(*book, folder);
    if (!LoadNotebook(*book, data().notebook))
        std::abort();
    return book;
}

// The work area goes first because removing it needs the living notebook. Afterwards the caller's
// pointer is null.
void Discard(std::unique_ptr<Notebook>& book) {
    RemoveWorkArea(*book);
    book.reset();
}

// The floor files in a fresh directory.
std::string WriteFloorFiles(const BenchFolder& folder) {
    const std::string dir = MakeFloorDir(folder);
    if (!WriteNumberedFiles(dir, data().workBytes))
        std::abort();
    return dir;
}

// Removes by count, so the directory must hold the numbering that WriteNumberedFiles gave to
// workBytes, which has kBenchTopics entries.
void RemoveFloorFiles(const std::string& dir) {
    RemoveNumberedFiles(dir, kBenchTopics);
}

// One buffer serves every file, so its contents are overwritten by each read. The sum gives
// callers a result to pass to DoNotOptimize.
std::size_t ReadFloorFiles(const std::string& dir, std::vector<char>& buf) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < kBenchTopics; ++i)
        total += ReadWhole(NumberedPath(dir, i), buf);
    return total;
}

void BM_LoadNotebook(benchmark::State& state) {
    double heapPerTopic = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Notebook>();
        MakeBenchWorkDir(*book, data().folder);
        // Taken after the notebook object and its work directory exist, so that the difference
        // below covers only what loading adds.
        const std::size_t heap = HeapInUse();
        state.ResumeTiming();
        // SkipWithError does not leave the loop body, so the cleanup below still runs after a
        // failure.
        if (!LoadNotebook(*book, data().notebook))
            state.SkipWithError("load failed");
        state.PauseTiming();
        // Must come before Discard, while the loaded notebook still holds its memory. Growth of
        // 2,000,000 bytes over 10,000 topics would give 200. Each iteration overwrites the value,
        // so the last one is reported.
        heapPerTopic = double(HeapInUse() - heap) / kBenchTopics;
        Discard(book);
        state.ResumeTiming();
    }
    state.counters["heap_B_per_topic"] = heapPerTopic;
    // The library expects the total over all iterations, not the size of one load.
    state.SetBytesProcessed(state.iterations() * data().notebookSize);
}

void BM_FloorWriteFiles(benchmark::State& state) {
    for (auto _ : state) {
        // Making and removing the directory stay outside the timer, leaving only the file writes
        // measured.
        state.PauseTiming();
        const std::string dir = MakeFloorDir(data().folder);
        state.ResumeTiming();
        if (!WriteNumberedFiles(dir, data().workBytes))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveFloorFiles(dir);
        state.ResumeTiming();
    }
}

// The write floor plus one read of the notebook file, which a load cannot avoid either.
void BM_FloorReadNotebookWriteFiles(benchmark::State& state) {
    // Sized for the whole notebook before the loop, so that this allocation is not timed.
    std::vector<char> whole(data().notebookSize);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = MakeFloorDir(data().folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadWhole(data().notebook, whole));
        if (!WriteNumberedFiles(dir, data().workBytes))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveFloorFiles(dir);
        state.ResumeTiming();
    }
}

void BM_SaveNotebook(benchmark::State& state) {
    // Declared before the notebook so that it outlives it: both the work directory and the saved
    // file lie in this folder.
    BenchFolder out;
    auto book = LoadedNotebook(out);
    const std::string path = out.file("OUT.LFB");
    // Every timed save replaces an existing notebook, backup included.
    if (!SaveNotebook(*book, path))
        std::abort();
    for (auto _ : state)
        if (!SaveNotebook(*book, path))
            state.SkipWithError("save failed");
    // The size is that of the file just saved, read after the loop and multiplied by the number of
    // saves.
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    Discard(book);
}

void BM_FloorReadFiles(benchmark::State& state) {
    // Reading leaves the files as they are, so one set, written before the loop, serves all
    // iterations.
    const std::string dir = WriteFloorFiles(data().folder);
    std::vector<char> buf(65536);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFloorFiles(dir, buf));
    RemoveFloorFiles(dir);
}

// The read floor plus writing the notebook's bytes to a new file and syncing it once, which a
// save cannot avoid either.
void BM_FloorReadFilesWriteOneSynced(benchmark::State& state) {
    const std::string dir = WriteFloorFiles(data().folder);
    const std::string target = data().folder.file("FLOOR.LFB");
    std::vector<char> buf(65536);
    // The content is held in memory beforehand, so the timed part reads only the floor files and
    // not the notebook.
    const std::string bytes = [] {
        std::ifstream in(data().notebook, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (auto _ : state) {
        // Each iteration must start without the target, since the previous one left it behind. The
        // first time there may be nothing to unlink, and the result is ignored.
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadFloorFiles(dir, buf));
        if (!WriteNewFile(target, bytes, true))
            state.SkipWithError("write failed");
    }
    ::unlink(target.c_str());
    RemoveFloorFiles(dir);
}

void BM_DeleteAllWorkFiles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting uses up the work files, so every iteration needs a freshly loaded notebook,
        // loaded off the clock.
        auto book = LoadedNotebook(data().folder);
        state.ResumeTiming();
        DeleteAllWorkFiles(*book);
        state.PauseTiming();
        Discard(book);
        state.ResumeTiming();
    }
}

// The same work files, made the same way just before, deleted with plain unlink calls.
void BM_FloorDeleteFiles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto book = LoadedNotebook(data().folder);
        // The paths are looked up before the timer resumes, so the timed loop holds nothing but
        // unlink calls.
        std::vector<std::string> paths;
        for (const std::string& name : book->topics.SortedNames())
            paths.push_back(book->topics.WorkPathOf(name).value());
        state.ResumeTiming();
        for (const std::string& path : paths)
            ::unlink(path.c_str());
        state.PauseTiming();
        Discard(book);
        state.ResumeTiming();
    }
}

// What the dictionary holds per topic (name, work path, record): no text at all.
void BM_DictionaryMemory(benchmark::State& state) {
    const auto topics = static_cast<std::size_t>(state.range(0));
    double perTopic = 0;
    for (auto _ : state) {
        // The baseline precedes the notebook, so its own allocations are counted along with those
        // of its topics.
        const std::size_t heap = HeapInUse();
        {
            Notebook book;
            book.workDir = data().folder.file("NTWORKAA.AAA");
            for (std::size_t i = 0; i < topics; ++i)
                book.topics.AddTopic(BenchTopicName(i), NextWorkFileName(book));
            // Measured inside the inner scope, because the notebook frees its memory at the
            // closing brace.
            perTopic = double(HeapInUse() - heap) / double(topics);
        }
    }
    state.counters["heap_B_per_topic"] = perTopic;
}

BENCHMARK(BM_LoadNotebook)->Apply(TimedOnce);
BENCHMARK(BM_FloorWriteFiles)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadNotebookWriteFiles)->Apply(TimedOnce);
BENCHMARK(BM_SaveNotebook)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadFiles)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadFilesWriteOneSynced)->Apply(TimedOnce);
BENCHMARK(BM_DeleteAllWorkFiles)->Apply(TimedOnce);
BENCHMARK(BM_FloorDeleteFiles)->Apply(TimedOnce);
// One pass for each of three sizes shows whether the cost per topic stays level as the dictionary
// grows.
BENCHMARK(BM_DictionaryMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);

} // namespace
} // namespace lfb::bench

// Each pair names a benchmark and then its floor, spelled as registered above. Loading and saving
// appear twice, against a bare floor and a fuller one.
int main(int argc, char** argv) {
    // The notebook is generated before any measurement, heap counts included.
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_LoadNotebook", "BM_FloorWriteFiles"},
                                  {"BM_LoadNotebook", "BM_FloorReadNotebookWriteFiles"},
                                  {"BM_SaveNotebook", "BM_FloorReadFiles"},
                                  {"BM_SaveNotebook", "BM_FloorReadFilesWriteOneSynced"},
                                  {"BM_DeleteAllWorkFiles", "BM_FloorDeleteFiles"},
                              },
                              [] { lfb::bench::data(); });
    return 0;
}
