// LoadNotebook, SaveNotebook and DeleteAllWorkFiles on a notebook of 10,000 topics of 4 KB,
// each beside its floor: the same files written, read back and deleted with plain POSIX calls.
#include "BenchNotebook.h"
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

constexpr int kRepetitions = 11;

// The generated notebook and the work-file bytes of its topics, made once for the whole run.
struct Data {
    BenchFolder folder;
    std::string notebook = folder.file("BENCH.LFB");
    std::vector<std::string> workBytes;
    std::size_t notebookSize = 0;

    Data() {
        WriteBenchNotebook(notebook);
        notebookSize = std::filesystem::file_size(notebook);
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            workBytes.push_back(BenchWorkFileBytes(i));
    }
};

Data& data() {
    static Data d;
    return d;
}

std::string NumberedPath(const std::string& dir, std::size_t i) {
    char name[16];
    std::snprintf(name, sizeof name, "/N%07zu", i);
    return dir + name;
}

std::unique_ptr<Notebook> LoadedNotebook(const BenchFolder& folder) {
    auto book = std::make_unique<Notebook>();
    MakeBenchWorkDir(*book, folder);
    if (!LoadNotebook(*book, data().notebook))
        std::abort();
    return book;
}

void Discard(std::unique_ptr<Notebook>& book) {
    RemoveWorkArea(*book);
    book.reset();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && ok;
}

// The floor files in a fresh directory.
std::string WriteFloorFiles(const BenchFolder& folder) {
    std::string dir = folder.file("FLOORXXXXXX");
    if (!::mkdtemp(dir.data()))
        std::abort();
    for (std::size_t i = 0; i < kBenchTopics; ++i)
        if (!WriteFile(NumberedPath(dir, i), data().workBytes[i]))
            std::abort();
    return dir;
}

void RemoveFloorFiles(const std::string& dir) {
    for (std::size_t i = 0; i < kBenchTopics; ++i)
        ::unlink(NumberedPath(dir, i).c_str());
    ::rmdir(dir.c_str());
}

std::size_t ReadFloorFiles(const std::string& dir, char* buf, std::size_t size) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < kBenchTopics; ++i) {
        const int fd = ::open(NumberedPath(dir, i).c_str(), O_RDONLY | O_CLOEXEC);
        for (ssize_t n; (n = ::read(fd, buf, size)) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
    }
    return total;
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_LoadNotebook(benchmark::State& state) {
    double heapPerTopic = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Notebook>();
        MakeBenchWorkDir(*book, data().folder);
        const std::size_t heap = HeapInUse();
        state.ResumeTiming();
        if (!LoadNotebook(*book, data().notebook))
            state.SkipWithError("load failed");
        state.PauseTiming();
        heapPerTopic = double(HeapInUse() - heap) / kBenchTopics;
        Discard(book);
        state.ResumeTiming();
    }
    state.counters["heap_B_per_topic"] = heapPerTopic;
    state.SetBytesProcessed(state.iterations() * data().notebookSize);
}

void BM_FloorWriteFiles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = data().folder.file("FLOORXXXXXX");
        if (!::mkdtemp(dir.data()))
            std::abort();
        state.ResumeTiming();
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            if (!WriteFile(NumberedPath(dir, i), data().workBytes[i]))
                state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveFloorFiles(dir);
        state.ResumeTiming();
    }
}

// The write floor plus one read of the notebook file, which a load cannot avoid either.
void BM_FloorReadNotebookWriteFiles(benchmark::State& state) {
    std::vector<char> whole(data().notebookSize);
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = data().folder.file("FLOORXXXXXX");
        if (!::mkdtemp(dir.data()))
            std::abort();
        state.ResumeTiming();
        const int fd = ::open(data().notebook.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        for (ssize_t n; (n = ::read(fd, whole.data() + got, whole.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        ::close(fd);
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            if (!WriteFile(NumberedPath(dir, i), data().workBytes[i]))
                state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveFloorFiles(dir);
        state.ResumeTiming();
    }
}

void BM_SaveNotebook(benchmark::State& state) {
    BenchFolder out;
    auto book = LoadedNotebook(out);
    const std::string path = out.file("OUT.LFB");
    // Every timed save replaces an existing notebook, backup included.
    if (!SaveNotebook(*book, path))
        std::abort();
    for (auto _ : state)
        if (!SaveNotebook(*book, path))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    Discard(book);
}

void BM_FloorReadFiles(benchmark::State& state) {
    const std::string dir = WriteFloorFiles(data().folder);
    std::vector<char> buf(65536);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFloorFiles(dir, buf.data(), buf.size()));
    RemoveFloorFiles(dir);
}

// The read floor plus writing the notebook's bytes to a new file and syncing it once, which a
// save cannot avoid either.
void BM_FloorReadFilesWriteOneSynced(benchmark::State& state) {
    const std::string dir = WriteFloorFiles(data().folder);
    const std::string target = data().folder.file("FLOOR.LFB");
    std::vector<char> buf(65536);
    const std::string bytes = [] {
        std::ifstream in(data().notebook, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadFloorFiles(dir, buf.data(), buf.size()));
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
    }
    ::unlink(target.c_str());
    RemoveFloorFiles(dir);
}

void BM_DeleteAllWorkFiles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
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
        std::vector<std::string> paths;
        for (const std::string& name : book->topics.SortedNames())
            paths.push_back(book->topics.WorkPathOf(name));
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
        const std::size_t heap = HeapInUse();
        {
            Notebook book;
            book.workDir = data().folder.file("NTWORKAA.AAA");
            for (std::size_t i = 0; i < topics; ++i)
                book.topics.AddTopic(BenchTopicName(i), NextWorkFileName(book));
            perTopic = double(HeapInUse() - heap) / double(topics);
        }
    }
    state.counters["heap_B_per_topic"] = perTopic;
}

BENCHMARK(BM_LoadNotebook)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_FloorWriteFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_FloorReadNotebookWriteFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_SaveNotebook)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_FloorReadFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_FloorReadFilesWriteOneSynced)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_DeleteAllWorkFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_FloorDeleteFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_DictionaryMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);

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
    lfb::bench::data(); // generated before any measurement, heap counts included
    lfb::bench::RatioReporter reporter({
        {"BM_LoadNotebook", "BM_FloorWriteFiles"},
        {"BM_LoadNotebook", "BM_FloorReadNotebookWriteFiles"},
        {"BM_SaveNotebook", "BM_FloorReadFiles"},
        {"BM_SaveNotebook", "BM_FloorReadFilesWriteOneSynced"},
        {"BM_DeleteAllWorkFiles", "BM_FloorDeleteFiles"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
