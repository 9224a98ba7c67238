// Web help of a notebook of 10,000 topics of 4 KB, each with a jump to the next topic and a
// reference to the one before (so every page carries one popup), beside its floors, the same
// file work done with plain POSIX calls:
//   write          - make the folder and write the pages' bytes, one open, write and close
//                    per file (the bytes web help writes, measured first);
//   read and write - the same after reading the 10,000 work files, which web help must read.
// Web help is timed twice: into a place where no folder is yet, and replacing the previous
// folder (which it then removes, 10,000 files). Web help reads, makes and writes with up to
// four threads; the floors are one thread's plain calls.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"
#include "webhelp/WebHelpWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utility>

namespace lfb::bench {
namespace {

namespace fs = std::filesystem;

void RemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// The loaded bench notebook, its links, and the pages its web help consists of.
struct Data {
    BenchFolder folder;
    Notebook book;
    HelpPaths paths;
    HelpSettings settings;
    std::vector<std::string> workFiles;
    std::vector<std::pair<std::string, std::string>> pages; // name, bytes
    std::size_t pageBytes = 0;

    Data() {
        const std::string notebook = folder.file("BENCH.LFB");
        workFiles = LoadLinkedBenchNotebook(book, folder, notebook);
        paths = DeriveHelpPaths(notebook);
        settings.title = "Bench Help";
        settings.copyright = "(c) The bench";
        SilentHelpProgress progress;
        if (!webhelp::WriteWebHelp(book.topics, paths, settings, progress))
            std::abort();
        for (const auto& entry : fs::directory_iterator(paths.web)) {
            std::ifstream in(entry.path(), std::ios::binary);
            pages.emplace_back(entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
            pageBytes += pages.back().second.size();
        }
        RemoveTree(paths.web);
    }
    ~Data() { RemoveWorkArea(book); }
};

Data& data() {
    static Data d;
    return d;
}

bool WriteWebHelp() {
    SilentHelpProgress progress;
    return webhelp::WriteWebHelp(data().book.topics, data().paths, data().settings, progress);
}

void BM_WebHelp(benchmark::State& state) {
    for (auto _ : state) {
        if (!WriteWebHelp())
            state.SkipWithError("web help failed");
        state.PauseTiming();
        RemoveTree(data().paths.web);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data().pageBytes);
    state.counters["pages"] = static_cast<double>(data().pages.size());
}

void BM_WebHelpReplacing(benchmark::State& state) {
    if (!WriteWebHelp()) // the folder every timed run replaces
        std::abort();
    for (auto _ : state)
        if (!WriteWebHelp())
            state.SkipWithError("web help failed");
    RemoveTree(data().paths.web);
    state.SetBytesProcessed(state.iterations() * data().pageBytes);
}

// The floor's folder and files, with the same names and bytes.
bool WritePages(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0777) != 0)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : data().pages)
        ok = WriteNewFile(dir + "/" + name, bytes) && ok;
    return ok;
}

void BM_FloorWritePages(benchmark::State& state) {
    const std::string dir = data().folder.file("FLOOR-help");
    for (auto _ : state) {
        if (!WritePages(dir))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveTree(dir);
        state.ResumeTiming();
    }
}

void BM_FloorReadWorkWritePages(benchmark::State& state) {
    const std::string dir = data().folder.file("FLOOR-help");
    std::vector<char> buf(65536);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : data().workFiles)
            total += ReadWhole(path, buf);
        benchmark::DoNotOptimize(total);
        if (!WritePages(dir))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveTree(dir);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WebHelp)->Apply(TimedOnce);
BENCHMARK(BM_WebHelpReplacing)->Apply(TimedOnce);
BENCHMARK(BM_FloorWritePages)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadWorkWritePages)->Apply(TimedOnce);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_WebHelp", "BM_FloorWritePages"},
                                  {"BM_WebHelp", "BM_FloorReadWorkWritePages"},
                                  {"BM_WebHelpReplacing", "BM_FloorWritePages"},
                              },
                              [] { lfb::bench::data(); });
    return 0;
}
