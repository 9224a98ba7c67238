// Links and search over a notebook of 10,000 topics of about 4 KB, each beside its floor:
//   find in topics - grep -F -r over the same work files, run as a program in the same run
//                    (its output to a file, as grep stops early when it writes to /dev/null);
//   links to a topic, check links - one read of every work file;
//   the link rewrite of a rename (1,000 linking topics) - writing those 1,000 files.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "links/LinkRename.h"
#include "links/LinkReport.h"
#include "links/TextSearch.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lfb::bench {
namespace {

constexpr const char* kNeedle = kBenchNeedle;

std::string LinkedText(std::size_t i) {
    return BenchLinkedText(i, kBenchTopics);
}

// The name the target has in every other rename: as long as the first, so that every round
// writes files of the same size.
std::string OtherTargetName() {
    std::string name = BenchTopicName(0);
    name[0] = 'X';
    return name;
}

struct Data {
    BenchFolder folder;
    Notebook book;
    std::vector<std::string> workFiles;
    std::string grepOut = folder.file("GREP.OUT");

    Data() {
        MakeBenchWorkDir(book, folder);
        for (std::size_t i = 0; i < kBenchTopics; ++i) {
            const std::string path = NextWorkFileName(book);
            if (!book.topics.AddTopic(BenchTopicName(i), path) ||
                !WriteWorkFile(path, LinkedText(i)))
                std::abort();
            workFiles.push_back(path);
        }
    }
    ~Data() { RemoveWorkArea(book); }
};

Data& data() {
    static Data d;
    return d;
}

void FindInTopics(benchmark::State& state, bool caseSensitive) {
    std::size_t matches = 0;
    for (auto _ : state) {
        TopicTexts texts(data().book);
        TopicSearch search(texts, kNeedle, caseSensitive);
        std::vector<TopicMatch> found;
        while (search.Step(64, found)) {
        }
        matches = found.size();
    }
    state.counters["matches"] = static_cast<double>(matches);
}

void Grep(benchmark::State& state, bool caseSensitive) {
    std::vector<std::string> words = {"grep", "-F", "-r"};
    if (!caseSensitive)
        words.push_back("-i");
    words.push_back(kNeedle);
    words.push_back(data().book.workDir);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, data().grepOut.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("grep failed");
        posix_spawn_file_actions_destroy(&actions);
    }
}

void BM_FindInTopics(benchmark::State& state) {
    FindInTopics(state, true);
}
void BM_FindInTopicsAnyCase(benchmark::State& state) {
    FindInTopics(state, false);
}
void BM_GrepF(benchmark::State& state) {
    Grep(state, true);
}
void BM_GrepFi(benchmark::State& state) {
    Grep(state, false);
}

void BM_LinksToTopic(benchmark::State& state) {
    std::size_t linking = 0;
    for (auto _ : state) {
        TopicTexts texts(data().book);
        linking = TopicsLinkingTo(texts, BenchTopicName(0)).size();
    }
    state.counters["linking"] = static_cast<double>(linking);
}

void BM_CheckLinks(benchmark::State& state) {
    std::size_t broken = 0;
    for (auto _ : state) {
        TopicTexts texts(data().book);
        broken = FindBrokenLinks(texts).size();
    }
    state.counters["broken"] = static_cast<double>(broken);
}

void BM_ReadEveryText(benchmark::State& state) {
    std::vector<char> buf(65536);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : data().workFiles)
            total += ReadWhole(path, buf);
        benchmark::DoNotOptimize(total);
    }
}

// Each round renames the target one way or back; the scan that finds the linking topics is
// not timed (BM_LinksToTopic times that scan).
void BM_RenameRewrite(benchmark::State& state) {
    static bool renamed = false;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string from = renamed ? OtherTargetName() : BenchTopicName(0);
        const std::string to = renamed ? BenchTopicName(0) : OtherTargetName();
        TopicTexts texts(data().book);
        const LinkRenamePlan plan = PlanLinkRename(texts, from);
        state.ResumeTiming();
        const LinkRenameResult result = ApplyLinkRename(data().book, plan, to, {});
        if (result.failed || result.rewritten != kBenchTopics / kLinkingEvery)
            state.SkipWithError("rewrite failed");
        renamed = !renamed;
    }
}

void BM_WriteLinkingFiles(benchmark::State& state) {
    std::vector<std::string> bytes;
    for (std::size_t i = 5; i < kBenchTopics; i += kLinkingEvery) {
        std::string text;
        for (char c : LinkedText(i)) {
            if (c == '\n')
                text.push_back('\r');
            text.push_back(c);
        }
        bytes.push_back(std::move(text));
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = MakeFloorDir(data().folder);
        state.ResumeTiming();
        if (!WriteNumberedFiles(dir, bytes))
            state.SkipWithError("write failed");
        state.PauseTiming();
        RemoveNumberedFiles(dir, bytes.size());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FindInTopics)->Apply(TimedOnce);
BENCHMARK(BM_GrepF)->Apply(TimedOnce);
BENCHMARK(BM_FindInTopicsAnyCase)->Apply(TimedOnce);
BENCHMARK(BM_GrepFi)->Apply(TimedOnce);
BENCHMARK(BM_LinksToTopic)->Apply(TimedOnce);
BENCHMARK(BM_CheckLinks)->Apply(TimedOnce);
BENCHMARK(BM_ReadEveryText)->Apply(TimedOnce);
BENCHMARK(BM_RenameRewrite)->Apply(TimedOnce);
BENCHMARK(BM_WriteLinkingFiles)->Apply(TimedOnce);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_FindInTopics", "BM_GrepF"},
                                  {"BM_FindInTopicsAnyCase", "BM_GrepFi"},
                                  {"BM_LinksToTopic", "BM_ReadEveryText"},
                                  {"BM_CheckLinks", "BM_ReadEveryText"},
                                  {"BM_RenameRewrite", "BM_WriteLinkingFiles"},
                              });
    return 0;
}
