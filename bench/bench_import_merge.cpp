// MergeTopics and ImportTopics on a notebook of 10,000 topics of 4 KB, each beside the floor
// of the same file work done with plain POSIX calls:
//   merge  - read the 10,000 work files, write them into one file, flush it to disk once;
//   import - read the merged file, write 10,000 files (never flushed, as work files are not).
#include "store/ImportMerge.h"
#include "store/TopicDictionary.h"
#include "store/WorkArea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTopics = 10000;
constexpr int kLinesPerTopic = 64; // 64 lines of 64 bytes: 4 KB a topic
constexpr int kLineBytes = 64;
constexpr const char* kIdLine = "#TOPIC#";

std::string TopicName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %05d", i % 2 ? "topic" : "Topic", i);
    return name;
}

std::string TopicText(int i) {
    std::string text;
    for (int line = 0; line < kLinesPerTopic; ++line) {
        for (int c = 0; c < kLineBytes - 1; ++c)
            text.push_back(static_cast<char>('a' + (i + line + c) % 26));
        text.push_back('\n');
    }
    return text;
}

// A private folder under the temporary directory, removed at the end.
struct Folder {
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "lfbbenchXXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void MakeWorkDir(lfb::Notebook& book, const fs::path& dir) {
    book.workDir = dir.string();
    book.fileCounter = 0;
    fs::create_directory(dir);
}

// The notebook every benchmark starts from, with its merged text; made once.
struct Fixture {
    Fixture() {
        MakeWorkDir(book, folder.path / "work");
        for (int i = 0; i < kTopics; ++i) {
            const std::string path = lfb::NextWorkFileName(book);
            book.topics.AddTopic(TopicName(i), path);
            lfb::WriteWorkFile(path, TopicText(i));
        }
        merged = (folder.path / "merged.txt").string();
        if (!lfb::MergeTopics(book, merged, kIdLine))
            std::abort();
        for (const auto& name : book.topics.SortedNames())
            workFiles.push_back(book.topics.WorkPathOf(name));
    }
    ~Fixture() { lfb::RemoveWorkArea(book); }

    Folder folder;
    lfb::Notebook book;
    std::string merged;
    std::vector<std::string> workFiles; // in merge order
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void BM_MergeTopics(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string out = (f.folder.path / "out.txt").string();
    for (auto _ : state) {
        if (!lfb::MergeTopics(f.book, out, kIdLine))
            state.SkipWithError("merge failed");
    }
}

void BM_MergeFloor(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string out = (f.folder.path / "floor.txt").string();
    std::vector<char> buf(1 << 16);
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(out.c_str()); // a fresh file each time, as a merge writes one
        state.ResumeTiming();
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        for (const auto& path : f.workFiles) {
            const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t n; (n = ::read(in, buf.data(), buf.size())) > 0;)
                WriteAll(o, buf.data(), static_cast<std::size_t>(n));
            ::close(in);
        }
        ::fsync(o);
        ::close(o);
    }
}

void BM_ImportTopics(benchmark::State& state) {
    Fixture& f = Shared();
    int round = 0;
    double heapGrowth = 0;
    for (auto _ : state) {
        lfb::Notebook book;
        MakeWorkDir(book, f.folder.path / ("import" + std::to_string(round++)));
        const std::size_t heapBefore = ::mallinfo2().uordblks;
        if (!lfb::ImportTopics(book, f.merged, kIdLine) ||
            book.topics.Count() != static_cast<std::size_t>(kTopics))
            state.SkipWithError("import failed");
        state.PauseTiming();
        heapGrowth = static_cast<double>(::mallinfo2().uordblks - heapBefore);
        lfb::RemoveWorkArea(book);
        state.ResumeTiming();
    }
    // What the notebook holds afterwards: names and work paths only, never a topic's text.
    state.counters["heap_bytes_per_topic"] = heapGrowth / kTopics;
}

void BM_ImportFloor(benchmark::State& state) {
    Fixture& f = Shared();
    // Where each topic's text lies in the merged file; found once, outside the timing.
    std::string whole;
    {
        std::FILE* in = std::fopen(f.merged.c_str(), "rb");
        char chunk[1 << 16];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            whole.append(chunk, n);
        std::fclose(in);
    }
    const std::size_t topicBytes = whole.size() / kTopics;
    std::vector<char> text(whole.size());
    int round = 0;
    for (auto _ : state) {
        const fs::path dir = f.folder.path / ("floor" + std::to_string(round++));
        ::mkdir(dir.c_str(), 0700);
        const int in = ::open(f.merged.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        for (ssize_t n; (n = ::read(in, text.data() + got, text.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        ::close(in);
        char name[16];
        for (int i = 0; i < kTopics; ++i) {
            std::snprintf(name, sizeof name, "/N%07d", i);
            const int o = ::open((dir.string() + name).c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            WriteAll(o, text.data() + i * topicBytes, topicBytes);
            ::close(o);
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(dir, ec);
        state.ResumeTiming();
    }
}

#define LFB_BENCH(fn)                                                                             \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)   \
        ->ReportAggregatesOnly(true)

LFB_BENCH(BM_MergeTopics);
LFB_BENCH(BM_MergeFloor);
LFB_BENCH(BM_ImportTopics);
LFB_BENCH(BM_ImportFloor);

} // namespace

BENCHMARK_MAIN();
