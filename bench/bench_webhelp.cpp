// `lfb help --format html` (the web help Create Help writes, through the same writer) of
// notebooks of 1,000, 10,000 and 100,000 topics of 4 KB, read in place as the program reads
// them; each topic has a jump to the next topic and references to the one before (twice) and
// to one far away, so that every page carries two popups. lfb runs as a process of its own, so
// that its peak memory (maximum resident set) is its own; beside it, its floors, the same file
// work done with plain POSIX calls by one thread:
//   write   - one read of the notebook file, then make the folder and write the pages' bytes,
//             one open, write and close per file (the names and sizes web help writes);
//   replace - the same, then unlink every file of the previous folder and remove it, as a
//             second run, which replaces the folder, must.
// With LFB_BEFORE naming another build of lfb, that one runs too, interleaved, for a
// before/after ratio.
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
#include <utility>

namespace lfb::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSizes[] = {1000, 10000, 100000};

void RemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

// A notebook of `topics` and the pages its web help consists of (name, size).
struct Book {
    std::string notebook;
    std::string web;   // its X-help folder
    std::string floor; // the floor's folder
    std::vector<std::pair<std::string, std::size_t>> pages;
    std::size_t pageBytes = 0;
    std::size_t largest = 0;
};

const char* BeforeProgram() {
    return std::getenv("LFB_BEFORE");
}

long RunHelp(const Book& b, const char* program = LFB_PATH) {
    return RunChild({program, "help", b.notebook, "--title", "Bench Help", "--copyright",
                     "(c) The bench", "--format", "html"});
}

const Book& BookOf(std::size_t topics) {
    static std::map<std::size_t, Book> made;
    auto [it, fresh] = made.try_emplace(topics);
    Book& b = it->second;
    if (!fresh)
        return b;
    b.notebook = folder().file("BENCH" + std::to_string(topics) + ".LFB");
    WriteBenchNotebookOf(b.notebook, topics,
                         [topics](std::size_t i) { return BenchHelpText(i, topics); });
    b.web = DeriveHelpPaths(b.notebook).web;
    b.floor = folder().file("FLOOR" + std::to_string(topics));
    RunHelp(b);
    for (const auto& entry : fs::directory_iterator(b.web)) {
        b.pages.emplace_back(entry.path().filename().string(), entry.file_size());
        b.pageBytes += b.pages.back().second;
        b.largest = std::max(b.largest, b.pages.back().second);
    }
    RemoveTree(b.web);
    return b;
}

void Report(benchmark::State& state, const Book& b, long peak) {
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["pages_MB"] = static_cast<double>(b.pageBytes) / 1e6;
    state.counters["notebook_MB"] = static_cast<double>(fs::file_size(b.notebook)) / 1e6;
}

void Measure(benchmark::State& state, std::size_t topics, const char* program) {
    const Book& b = BookOf(topics);
    long peak = 0;
    for (auto _ : state) {
        peak = RunHelp(b, program);
        state.PauseTiming();
        RemoveTree(b.web);
        state.ResumeTiming();
    }
    Report(state, b, peak);
}

void MeasureReplacing(benchmark::State& state, std::size_t topics, const char* program) {
    const Book& b = BookOf(topics);
    RunHelp(b, program); // the folder every timed run replaces
    long peak = 0;
    for (auto _ : state)
        peak = RunHelp(b, program);
    RemoveTree(b.web);
    Report(state, b, peak);
}

void WebHelp(benchmark::State& state, std::size_t topics) {
    Measure(state, topics, LFB_PATH);
}
void WebHelpBefore(benchmark::State& state, std::size_t topics) {
    Measure(state, topics, BeforeProgram());
}
void WebHelpReplacing(benchmark::State& state, std::size_t topics) {
    MeasureReplacing(state, topics, LFB_PATH);
}
void WebHelpReplacingBefore(benchmark::State& state, std::size_t topics) {
    MeasureReplacing(state, topics, BeforeProgram());
}

// The floor's folder: the notebook read, the same names and sizes written.
bool WritePages(const Book& b, const std::string& dir) {
    std::vector<char> buf(std::max<std::size_t>(65536, b.largest), 'x');
    if (ReadWhole(b.notebook, buf) == 0 || ::mkdir(dir.c_str(), 0777) != 0)
        return false;
    bool ok = true;
    for (const auto& [name, size] : b.pages) {
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ok = fd >= 0 && ::write(fd, buf.data(), size) == static_cast<ssize_t>(size) &&
             ::close(fd) == 0 && ok;
    }
    return ok;
}

// Every file of the folder unlinked, then the folder.
void RemovePages(const Book& b, const std::string& dir) {
    for (const auto& [name, size] : b.pages)
        ::unlink((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
}

void FloorWritePages(benchmark::State& state, std::size_t topics) {
    const Book& b = BookOf(topics);
    for (auto _ : state) {
        if (!WritePages(b, b.floor))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveTree(b.floor);
        state.ResumeTiming();
    }
}

void FloorReplacePages(benchmark::State& state, std::size_t topics) {
    const Book& b = BookOf(topics);
    const std::string previous = b.floor + ".old";
    for (auto _ : state) {
        state.PauseTiming();
        if (!WritePages(b, previous))
            state.SkipWithError("write failed");
        state.ResumeTiming();
        if (!WritePages(b, b.floor))
            state.SkipWithError("write failed");
        RemovePages(b, previous);
        state.PauseTiming();
        RemoveTree(b.floor);
        state.ResumeTiming();
    }
}

std::vector<std::pair<std::string, std::string>> Register() {
    using Fn = void (*)(benchmark::State&, std::size_t);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::size_t n : kSizes) {
        std::vector<std::pair<const char*, Fn>> runs = {{"WebHelp", WebHelp},
                                                        {"WebHelpReplacing", WebHelpReplacing},
                                                        {"FloorWritePages", FloorWritePages},
                                                        {"FloorReplacePages", FloorReplacePages}};
        if (BeforeProgram()) {
            runs.push_back({"WebHelpBefore", WebHelpBefore});
            runs.push_back({"WebHelpReplacingBefore", WebHelpReplacingBefore});
        }
        for (const auto& [what, fn] : runs)
            benchmark::RegisterBenchmark(Named(what, n).c_str(), fn, n)
                ->Apply(TimedOnce)
                ->Repetitions(n >= 100000 ? 5 : kRepetitions);
        pairs.push_back({Named("WebHelp", n), Named("FloorWritePages", n)});
        pairs.push_back({Named("WebHelpReplacing", n), Named("FloorReplacePages", n)});
        if (BeforeProgram()) {
            pairs.push_back({Named("WebHelpBefore", n), Named("FloorWritePages", n)});
            pairs.push_back({Named("WebHelpReplacingBefore", n), Named("FloorReplacePages", n)});
            pairs.push_back({Named("WebHelp", n), Named("WebHelpBefore", n)});
            pairs.push_back({Named("WebHelpReplacing", n), Named("WebHelpReplacingBefore", n)});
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
