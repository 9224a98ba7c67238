// Compiled HTML Help of notebooks of 1,000, 10,000 and 100,000 topics of 4 KB, read in place
// (each topic with a jump to the next and references to the one before and to one far away):
// `lfb help --format chm` writing the project (X.HHP, X.HHC, X.HHK and the pages, as Create
// Help writes them) and lfbchm compiling it, each as a process of its own with its peak memory
// (maximum resident set), beside their floors, the same file work done with plain POSIX calls:
//   sources - one read of the notebook file, then the project's files (the same names and
//             sizes) written, one open, write and close per file;
//   compile - lfbchm reads the project's files and writes the help file, synced: reading the
//             same files and writing their bytes, uncompressed, to one file, synced.
// The compressed file's size against the pages it holds is reported as "ratio". With
// LFB_BEFORE and LFBCHM_BEFORE naming other builds of lfb and lfbchm, those run too,
// interleaved, for before/after ratios.
#include "BenchNotebook.h"
#include "ChildProcess.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "helpgen/HelpSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace lfb::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSizes[] = {1000, 10000, 100000};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

// A notebook of `topics`, its HTML Help project and the project's files (path, size).
struct Project {
    std::string notebook;
    HelpPaths paths;
    std::string floorPages; // the floor's copy of the pages' folder
    std::string floorChm;
    std::vector<std::pair<std::string, std::size_t>> files;
    std::size_t bytes = 0;
    std::size_t largest = 0;
};

const char* Before(const char* variable) {
    return std::getenv(variable);
}

long RunSources(const Project& p, const char* program = LFB_PATH) {
    return RunChild({program, "help", p.notebook, "--title", "Bench Help", "--format", "chm"});
}

long RunLfbchm(const Project& p, const char* program = LFBCHM_PATH) {
    return RunChild({program, p.paths.htmlProject});
}

const Project& ProjectOf(std::size_t topics) {
    static std::map<std::size_t, Project> made;
    auto [it, fresh] = made.try_emplace(topics);
    Project& p = it->second;
    if (!fresh)
        return p;
    p.notebook = folder().file("BENCH" + std::to_string(topics) + ".LFB");
    WriteBenchNotebookOf(p.notebook, topics,
                         [topics](std::size_t i) { return BenchHelpText(i, topics); });
    p.paths = DeriveHelpPaths(p.notebook);
    p.floorPages = folder().file("FLOOR" + std::to_string(topics));
    p.floorChm = folder().file("FLOOR" + std::to_string(topics) + ".CHM");
    RunSources(p);
    auto keep = [&p](const fs::path& path) {
        p.files.emplace_back(path.string(), fs::file_size(path));
        p.bytes += p.files.back().second;
        p.largest = std::max(p.largest, p.files.back().second);
    };
    for (const std::string& path : {p.paths.htmlProject, p.paths.htmlContents, p.paths.htmlIndex})
        keep(path);
    for (const auto& entry : fs::directory_iterator(p.paths.htmlPages))
        keep(entry.path());
    return p;
}

void Sources(benchmark::State& state, std::size_t topics, const char* program) {
    const Project& p = ProjectOf(topics);
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming(); // written afresh, as the floor writes its files
        std::error_code ec;
        fs::remove_all(p.paths.htmlPages, ec);
        state.ResumeTiming();
        peak = RunSources(p, program);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["project_MB"] = static_cast<double>(p.bytes) / 1e6;
}

void Compile(benchmark::State& state, std::size_t topics, const char* program) {
    const Project& p = ProjectOf(topics);
    long peak = 0;
    for (auto _ : state)
        peak = RunLfbchm(p, program);
    const double chm = static_cast<double>(fs::file_size(p.paths.compiledHtml));
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["chm_MB"] = chm / 1e6;
    state.counters["ratio"] = chm / static_cast<double>(p.bytes);
}

void ChmSources(benchmark::State& state, std::size_t topics) {
    Sources(state, topics, LFB_PATH);
}
void ChmSourcesBefore(benchmark::State& state, std::size_t topics) {
    Sources(state, topics, Before("LFB_BEFORE"));
}
void Lfbchm(benchmark::State& state, std::size_t topics) {
    Compile(state, topics, LFBCHM_PATH);
}
void LfbchmBefore(benchmark::State& state, std::size_t topics) {
    Compile(state, topics, Before("LFBCHM_BEFORE"));
}

void FloorWriteProject(benchmark::State& state, std::size_t topics) {
    const Project& p = ProjectOf(topics);
    std::vector<char> buf(std::max<std::size_t>(65536, p.largest), 'x');
    for (auto _ : state) {
        bool ok = ReadWhole(p.notebook, buf) > 0 && ::mkdir(p.floorPages.c_str(), 0777) == 0;
        for (std::size_t i = 0; i < p.files.size(); ++i) {
            const std::string path = NumberedPath(p.floorPages, i);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            ok = fd >= 0 &&
                 ::write(fd, buf.data(), p.files[i].second) ==
                     static_cast<ssize_t>(p.files[i].second) &&
                 ::close(fd) == 0 && ok;
        }
        if (!ok)
            state.SkipWithError("write failed");
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(p.floorPages, ec);
        state.ResumeTiming();
    }
}

void FloorReadWriteOne(benchmark::State& state, std::size_t topics) {
    const Project& p = ProjectOf(topics);
    std::vector<char> buf(std::max<std::size_t>(65536, p.largest));
    for (auto _ : state) {
        ::unlink(p.floorChm.c_str());
        const int out = ::open(p.floorChm.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        bool ok = out >= 0;
        for (const auto& [path, size] : p.files) {
            const std::size_t n = ReadWhole(path, buf);
            ok = ::write(out, buf.data(), n) == static_cast<ssize_t>(n) && ok;
        }
        ok = ::fsync(out) == 0 && ::close(out) == 0 && ok;
        if (!ok)
            state.SkipWithError("write failed");
    }
    ::unlink(p.floorChm.c_str());
}

std::vector<std::pair<std::string, std::string>> Register() {
    using Fn = void (*)(benchmark::State&, std::size_t);
    std::vector<std::pair<std::string, std::string>> pairs;
    const bool before = Before("LFB_BEFORE") && Before("LFBCHM_BEFORE");
    for (const std::size_t n : kSizes) {
        std::vector<std::pair<const char*, Fn>> runs = {{"ChmSources", ChmSources},
                                                        {"Lfbchm", Lfbchm},
                                                        {"FloorWriteProject", FloorWriteProject},
                                                        {"FloorReadWriteOne", FloorReadWriteOne}};
        if (before) {
            runs.push_back({"ChmSourcesBefore", ChmSourcesBefore});
            runs.push_back({"LfbchmBefore", LfbchmBefore});
        }
        for (const auto& [what, fn] : runs)
            benchmark::RegisterBenchmark(Named(what, n).c_str(), fn, n)
                ->Apply(TimedOnce)
                ->Repetitions(n >= 100000 ? 5 : kRepetitions);
        pairs.push_back({Named("ChmSources", n), Named("FloorWriteProject", n)});
        pairs.push_back({Named("Lfbchm", n), Named("FloorReadWriteOne", n)});
        if (before) {
            pairs.push_back({Named("ChmSourcesBefore", n), Named("FloorWriteProject", n)});
            pairs.push_back({Named("LfbchmBefore", n), Named("FloorReadWriteOne", n)});
            pairs.push_back({Named("ChmSources", n), Named("ChmSourcesBefore", n)});
            pairs.push_back({Named("Lfbchm", n), Named("LfbchmBefore", n)});
        }
    }
    return pairs;
}

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv, lfb::bench::Register());
    return 0;
}
