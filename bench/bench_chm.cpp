// Compiled HTML Help of a notebook of 10,000 topics of 4 KB (each with a jump to the next topic
// and a reference to the one before), beside its floor, the same bytes written uncompressed
// with plain POSIX calls:
//   compile - lfbchm's work on the written project (read the project, its sitemaps and pages,
//             compress, write X.CHM) against reading the same files and writing their bytes,
//             uncompressed, to one file;
//   whole   - Create Help's work for the output (the project from the notebook, then the
//             compile) against reading the work files, writing the pages, sitemaps and project
//             as files and then all their bytes again to one file.
// The compressed file's size against the pages it holds is printed as "ratio" with each run.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "chmcompiler/ChmCompiler.h"
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "htmlhelp/HtmlHelpSources.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace lfb::bench {
namespace {

namespace fs = std::filesystem;

// The loaded bench notebook and the files of its HTML Help project, by path.
struct Data {
    BenchFolder folder;
    Notebook book;
    HelpPaths paths;
    HelpSettings settings;
    std::vector<std::string> workFiles;
    std::vector<std::pair<std::string, std::string>> files; // path, bytes
    std::size_t bytes = 0;

    Data() {
        const std::string notebook = folder.file("BENCH.LFB");
        workFiles = LoadLinkedBenchNotebook(book, folder, notebook);
        paths = DeriveHelpPaths(notebook);
        settings.title = "Bench Help";
        if (!WriteSources())
            std::abort();
        for (const std::string& path : {paths.htmlProject, paths.htmlContents, paths.htmlIndex})
            Keep(path);
        for (const auto& entry : fs::directory_iterator(paths.htmlPages))
            Keep(entry.path().string());
    }
    ~Data() { RemoveWorkArea(book); }

    bool WriteSources() const {
        SilentHelpProgress progress;
        return htmlhelp::WriteHtmlHelpSources(const_cast<Notebook&>(book).topics, paths, settings,
                                              progress);
    }
    void Keep(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        files.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
        bytes += files.back().second.size();
    }
};

Data& data() {
    static Data d;
    return d;
}

void Compile(benchmark::State& state) {
    const chm::ChmResult r = chm::CompileChmProject(data().paths.htmlProject);
    if (!r.ok)
        state.SkipWithError("compile failed");
    state.counters["ratio"] = static_cast<double>(r.fileBytes) / static_cast<double>(r.pageBytes);
    state.counters["MB of pages"] = static_cast<double>(r.pageBytes) / 1e6;
}

void BM_ChmCompile(benchmark::State& state) {
    for (auto _ : state)
        Compile(state);
}

void BM_ChmWhole(benchmark::State& state) {
    for (auto _ : state) {
        if (!data().WriteSources())
            state.SkipWithError("sources failed");
        Compile(state);
    }
}

// All the project's bytes, uncompressed, into one new file.
bool WriteOneFile(const std::string& path) {
    std::string all;
    all.reserve(data().bytes);
    for (const auto& [name, bytes] : data().files)
        all += bytes;
    std::remove(path.c_str());
    return WriteNewFile(path, all);
}

void BM_FloorReadWriteOne(benchmark::State& state) {
    const std::string out = data().folder.file("FLOOR.CHM");
    std::vector<char> buf(65536);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& [path, bytes] : data().files)
            total += ReadWhole(path, buf);
        benchmark::DoNotOptimize(total);
        if (!WriteOneFile(out))
            state.SkipWithError("write failed");
    }
}

void BM_FloorWholeUncompressed(benchmark::State& state) {
    const std::string dir = data().folder.file("FLOOR-chm");
    const std::string out = data().folder.file("FLOOR.CHM");
    std::vector<char> buf(65536);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : data().workFiles)
            total += ReadWhole(path, buf);
        benchmark::DoNotOptimize(total);
        if (::mkdir(dir.c_str(), 0777) != 0)
            state.SkipWithError("mkdir failed");
        for (std::size_t i = 0; i < data().files.size(); ++i)
            if (!WriteNewFile(NumberedPath(dir, i), data().files[i].second))
                state.SkipWithError("write failed");
        if (!WriteOneFile(out))
            state.SkipWithError("write failed");
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ChmCompile)->Apply(TimedOnce);
BENCHMARK(BM_ChmWhole)->Apply(TimedOnce);
BENCHMARK(BM_FloorReadWriteOne)->Apply(TimedOnce);
BENCHMARK(BM_FloorWholeUncompressed)->Apply(TimedOnce);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_ChmCompile", "BM_FloorReadWriteOne"},
                                  {"BM_ChmWhole", "BM_FloorWholeUncompressed"},
                              },
                              [] { lfb::bench::data(); });
    return 0;
}
