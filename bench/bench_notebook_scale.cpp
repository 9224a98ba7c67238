// An Organizer on notebooks of 1,000, 10,000, 100,000 and 1,000,000 topics of 256 bytes:
// opening (read, list filled and drawn, program idle) and closing it, each beside one
// sequential read of the notebook file; saving it (to a new name, and again over itself with
// its backup) beside a synced copy of the file and beside that copy written as a durable
// replace (temporary file, sync, rename, folder sync); and
// the topic dictionary taking every name (in no order, and in name order as a notebook file
// gives them), beside a plain hash map of the same names; merging every topic of a notebook
// just opened to a text file, beside reading the notebook and writing the merged bytes.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "fileio/PendingRemovals.h"
#include "organizer/Organizer.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtUi.h"
#include "store/ImportMerge.h"
#include "store/NotebookFile.h"
#include "store/StringDict.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>
#include <unordered_map>

namespace lfb::bench {
namespace {

constexpr std::size_t kSizes[] = {1000, 10000, 100000, 1000000};
constexpr std::size_t kSmallTopicLines = 4; // 256 bytes a topic
constexpr QSize kWindow{480, 380};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

// Each size's notebook, written when a benchmark of that size first runs.
const std::string& notebookOf(std::size_t topics) {
    static std::map<std::size_t, std::string> made;
    auto [it, fresh] = made.try_emplace(topics);
    if (fresh) {
        it->second = folder().file("SCALE" + std::to_string(topics) + ".LFB");
        WriteBenchNotebook(it->second, topics, kSmallTopicLines);
    }
    return it->second;
}

std::string NewWorkDir() {
    std::string dir = folder().file(kWorkDirTemplate);
    ApplyUniqueName(dir);
    if (::mkdir(dir.c_str(), 0700) != 0)
        std::abort();
    return dir;
}

void Settle() {
    QCoreApplication::processEvents();
}

// An Organizer on the notebook, shown, read and its list drawn.
std::unique_ptr<TOrganizer> Opened(const std::string& notebook) {
    auto organizer = std::make_unique<TOrganizer>(notebook, NewWorkDir(), nullptr, notebook);
    organizer->resize(kWindow);
    organizer->show();
    organizer->LoadOnFirstPaint();
    Settle();
    return organizer;
}

void Close(std::unique_ptr<TOrganizer>& organizer) {
    if (!organizer->CanClose())
        std::abort();
    organizer.reset();
    Settle();
}

void OpenOrganizer(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    for (auto _ : state) {
        auto organizer = Opened(notebook);
        state.PauseTiming();
        if (organizer->TopicList()->Count() != static_cast<int>(topics))
            state.SkipWithError("not every topic listed");
        Close(organizer);
        state.ResumeTiming();
    }
}

void CloseOrganizer(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    for (auto _ : state) {
        state.PauseTiming();
        auto organizer = Opened(notebook);
        state.ResumeTiming();
        Close(organizer);
    }
}

void FloorReadNotebook(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    std::vector<char> buf(256 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWhole(notebook, buf));
}

// Saving the notebook as the Organizer holds it after opening, to a new file of its own (Save
// As to a new name). The Organizer then reads its texts from the file just written, so that
// file is set aside until the next save has moved off it: deleted while still open, the freeing
// of its blocks would fall into the next save's close of it, which no real save pays (the file
// a save moves off stays on the disk, as the backup or under its old name).
void SaveOpened(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    auto organizer = Opened(notebook);
    const std::string target = folder().file("SAVED.LFB"), held = folder().file("HELD.LFB");
    for (auto _ : state) {
        if (!SaveNotebook(organizer->Book(), target))
            state.SkipWithError("save failed");
        state.PauseTiming();
        std::filesystem::remove(held);
        std::filesystem::rename(target, held);
        std::filesystem::remove(folder().file("SAVED.BAK"));
        state.ResumeTiming();
    }
    Close(organizer);
    std::filesystem::remove(held);
}

// The user's Save: over the notebook the Organizer reads from, which becomes its backup (the
// backup before that one is deleted).
void SaveAgain(benchmark::State& state, std::size_t topics) {
    const std::string target = folder().file("AGAIN.LFB");
    std::filesystem::copy_file(notebookOf(topics), target,
                               std::filesystem::copy_options::overwrite_existing);
    auto organizer = Opened(target);
    // A first save, so that every measured one replaces a backup.
    if (!SaveNotebook(organizer->Book(), target))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        if (!SaveNotebook(organizer->Book(), target))
            state.SkipWithError("save failed");
        // The older backup is removed after the save returns, while the user goes on; the
        // next save would wait for it, which no user saving seconds apart does.
        state.PauseTiming();
        WaitForPendingRemovals();
        state.ResumeTiming();
    }
    Close(organizer);
    std::filesystem::remove(target);
    std::filesystem::remove(folder().file("AGAIN.BAK"));
}

void FloorSyncedCopy(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    const std::string target = folder().file("COPY.LFB");
    std::vector<char> buf(256 * 1024);
    for (auto _ : state) {
        const int in = ::open(notebook.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = in >= 0 && out >= 0;
        for (ssize_t n; ok && (n = ::read(in, buf.data(), buf.size())) > 0;)
            ok = ::write(out, buf.data(), static_cast<std::size_t>(n)) == n;
        ok = ::fsync(out) == 0 && ok;
        ::close(in);
        if (::close(out) != 0 || !ok)
            state.SkipWithError("copy failed");
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
    }
}

// The same copy as the safe replace of a file must write it: to a new file beside the target,
// synced, renamed over the target (a new name, as Save above), the folder synced.
void FloorSyncedReplace(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    const std::string target = folder().file("REPLACED.LFB"), temp = folder().file(".REPLACED");
    std::vector<char> buf(256 * 1024);
    for (auto _ : state) {
        const int in = ::open(notebook.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool ok = in >= 0 && out >= 0;
        for (ssize_t n; ok && (n = ::read(in, buf.data(), buf.size())) > 0;)
            ok = ::write(out, buf.data(), static_cast<std::size_t>(n)) == n;
        ok = ::fsync(out) == 0 && ok;
        ::close(in);
        ok = ::close(out) == 0 && ok && ::rename(temp.c_str(), target.c_str()) == 0;
        const int dir = ::open(folder().path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = dir >= 0 && ::fsync(dir) == 0 && ok;
        ::close(dir);
        if (!ok)
            state.SkipWithError("replace failed");
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
    }
}

// Merge export right after opening, as the user runs it: every text still in the notebook
// file (the Organizer is opened afresh for each run, outside the timing).
void MergeOpened(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    const std::string target = folder().file("MERGED.TXT");
    for (auto _ : state) {
        state.PauseTiming();
        auto organizer = Opened(notebook);
        state.ResumeTiming();
        if (!MergeTopics(organizer->Book(), target, "#TOPIC"))
            state.SkipWithError("merge failed");
        state.PauseTiming();
        Close(organizer);
        std::filesystem::remove(target);
        std::filesystem::remove(folder().file("MERGED.BAK"));
        state.ResumeTiming();
    }
}

// The merged file's size for the notebook of `topics` (one merge, made once).
std::uintmax_t MergedSize(std::size_t topics) {
    static std::map<std::size_t, std::uintmax_t> sizes;
    auto [it, fresh] = sizes.try_emplace(topics);
    if (fresh) {
        auto organizer = Opened(notebookOf(topics));
        const std::string target = folder().file("MERGED.TXT");
        if (!MergeTopics(organizer->Book(), target, "#TOPIC"))
            std::abort();
        it->second = std::filesystem::file_size(target);
        std::filesystem::remove(target);
        Close(organizer);
    }
    return it->second;
}

void FloorReadAndWriteMerged(benchmark::State& state, std::size_t topics) {
    const std::string& notebook = notebookOf(topics);
    const std::uintmax_t size = MergedSize(topics);
    const std::string target = folder().file("COPY.TXT");
    std::vector<char> buf(256 * 1024, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWhole(notebook, buf));
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = out >= 0;
        for (std::uintmax_t left = size; ok && left > 0;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uintmax_t>(left, buf.size()));
            ok = ::write(out, buf.data(), n) == static_cast<ssize_t>(n);
            left -= n;
        }
        ok = ::fsync(out) == 0 && ok;
        if (::close(out) != 0 || !ok)
            state.SkipWithError("write failed");
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
    }
}

// The names in the order they are numbered (no order as names), or in name order, as
// opening a notebook file gives them.
std::vector<std::string> NamesOf(std::size_t topics, bool sorted = false) {
    std::vector<std::string> names;
    names.reserve(topics);
    for (std::size_t i = 0; i < topics; ++i)
        names.push_back(BenchTopicName(i));
    if (sorted)
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    return names;
}

void AddNamesIn(benchmark::State& state, std::size_t topics, bool sorted) {
    const std::vector<std::string> names = NamesOf(topics, sorted);
    const std::string workPath = "N0000000";
    for (auto _ : state) {
        auto dict = std::make_unique<TStringDict>();
        for (const std::string& name : names)
            if (!dict->AddTopic(name, workPath))
                std::abort();
        state.PauseTiming();
        dict.reset();
        state.ResumeTiming();
    }
}

void AddNames(benchmark::State& state, std::size_t topics) {
    AddNamesIn(state, topics, false);
}

void AddSortedNames(benchmark::State& state, std::size_t topics) {
    AddNamesIn(state, topics, true);
}

void FloorHashMap(benchmark::State& state, std::size_t topics) {
    const std::vector<std::string> names = NamesOf(topics);
    const std::string workPath = "N0000000";
    for (auto _ : state) {
        auto map = std::make_unique<std::unordered_map<std::string, TFileSpec>>();
        TFileSpec spec;
        spec.workPath = workPath;
        for (const std::string& name : names)
            if (!map->try_emplace(name, spec).second)
                std::abort();
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}

std::vector<std::pair<std::string, std::string>> Register() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::size_t n : kSizes) {
        using Fn = void (*)(benchmark::State&, std::size_t);
        // A million topics take seconds a run: fewer repetitions there.
        const int repetitions = n >= 1000000 ? 3 : kRepetitions;
        for (const auto& [what, fn] : {std::pair<const char*, Fn>{"Open", OpenOrganizer},
                                       {"Close", CloseOrganizer},
                                       {"FloorReadNotebook", FloorReadNotebook},
                                       {"Save", SaveOpened},
                                       {"SaveAgain", SaveAgain},
                                       {"FloorSyncedCopy", FloorSyncedCopy},
                                       {"FloorSyncedReplace", FloorSyncedReplace},
                                       {"Merge", MergeOpened},
                                       {"FloorReadAndWriteMerged", FloorReadAndWriteMerged},
                                       {"AddNames", AddNames},
                                       {"AddSortedNames", AddSortedNames},
                                       {"FloorHashMap", FloorHashMap}})
            benchmark::RegisterBenchmark(Named(what, n).c_str(), fn, n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(repetitions);
        pairs.push_back({Named("Open", n), Named("FloorReadNotebook", n)});
        pairs.push_back({Named("Close", n), Named("FloorReadNotebook", n)});
        pairs.push_back({Named("Save", n), Named("FloorSyncedCopy", n)});
        pairs.push_back({Named("SaveAgain", n), Named("FloorSyncedCopy", n)});
        pairs.push_back({Named("Save", n), Named("FloorSyncedReplace", n)});
        pairs.push_back({Named("SaveAgain", n), Named("FloorSyncedReplace", n)});
        pairs.push_back({Named("FloorSyncedReplace", n), Named("FloorSyncedCopy", n)});
        pairs.push_back({Named("Merge", n), Named("FloorReadAndWriteMerged", n)});
        pairs.push_back({Named("AddNames", n), Named("FloorHashMap", n)});
        pairs.push_back({Named("AddSortedNames", n), Named("FloorHashMap", n)});
    }
    return pairs;
}

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lfb::ApplyDialogLook(app);
    lfb::QtUi ui;
    lfb::bench::RunWithRatios(argc, argv, lfb::bench::Register());
    return 0;
}
