// The commands that change a notebook (lfb add, rename, import) and merge's text output, as the
// tool runs them: the notebook read in place and the new file written from the old one. At
// 1,000, 10,000 and 100,000 topics of 4 KB, each beside its floor, a synced copy of the bytes
// the command moves done with plain POSIX calls:
//   add, rename - read the notebook, write a file of the new notebook's size, sync it;
//   import      - read the notebook and the 1,000 topics' text file, write the new notebook's
//                 size, sync it;
//   merge       - read the notebook, write the merged text's size, sync it;
//   help        - (lfb help: the notebook opened, its texts left in the file, the RTF and
//                 project written) read the notebook, write the RTF's size, sync it.
// After each run the old notebook is put back from its .BAK (a rename, nothing written).
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "helpgen/HelpGeneration.h"
#include "links/LinkRename.h"
#include "store/ImportMerge.h"
#include "store/NotebookFile.h"
#include "store/NotebookRewrite.h"
#include "store/StoredNotebook.h"
#include "store/WorkArea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace lfb::bench {
namespace {

constexpr std::size_t kSizes[] = {1000, 10000, 100000};
constexpr std::size_t kImported = 1000;
constexpr const char* kIdLine = "#TOPIC#";

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

// The topics an import takes in: names the notebooks do not hold, 4 KB texts.
const std::string& importFile() {
    static const std::string path = [] {
        const std::string file = folder().file("IMPORT.TXT");
        std::string bytes;
        for (std::size_t i = 0; i < kImported; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "imported %04zu", i);
            bytes += std::string(kIdLine) + "\n" + name + "\n" + BenchTopicText(i);
        }
        if (!WriteNewFile(file, bytes, true))
            std::abort();
        return file;
    }();
    return path;
}

std::size_t SizeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

struct Sized {
    std::string notebook, out, floor;
    std::string middleName;
};

// Each size's notebook, written (and synced, so that no write-back falls into a measurement)
// when a benchmark of that size first runs.
const Sized& notebookOf(std::size_t topics) {
    static std::map<std::size_t, Sized> made;
    auto [it, fresh] = made.try_emplace(topics);
    if (fresh) {
        const std::string n = std::to_string(topics);
        it->second.notebook = folder().file("BENCH" + n + ".LFB");
        it->second.out = folder().file("MERGED" + n + ".TXT");
        it->second.floor = folder().file("FLOOR" + n);
        WriteBenchNotebook(it->second.notebook, topics);
        const int fd = ::open(it->second.notebook.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
        it->second.middleName = BenchTopicName(topics / 2);
    }
    return it->second;
}

// Puts the old notebook back from its backup.
void PutBack(const Sized& nb) {
    if (::rename(BackupPathOf(nb.notebook).c_str(), nb.notebook.c_str()) != 0)
        std::abort();
}

// Runs `change` (the notebook's path to true when it was changed) and puts the old file back.
template <class Change> void Changing(benchmark::State& state, std::size_t topics, Change change) {
    const Sized& nb = notebookOf(topics);
    for (auto _ : state) {
        if (!change(nb)) {
            state.SkipWithError("the change failed");
            break;
        }
        state.PauseTiming();
        PutBack(nb);
        state.ResumeTiming();
    }
}

// As lfb add: the new file written while the old one is read.
void Add(benchmark::State& state, std::size_t topics) {
    Changing(state, topics, [](const Sized& nb) {
        StoredNotebook book;
        NotebookRewrite rewrite(book);
        rewrite.Add("A new topic", TopicFlags{}, StoredTextOf(BenchTopicText(7)));
        return book.Open(nb.notebook, nullptr, {}, &rewrite.StreamFrom(nb.notebook)) &&
               !book.Find("A new topic") && rewrite.Write(nb.notebook);
    });
}

// As lfb rename --update-links, of the middle topic to a name that sorts last.
void Rename(benchmark::State& state, std::size_t topics) {
    Changing(state, topics, [](const Sized& nb) {
        StoredNotebook book;
        NotebookRewrite rewrite(book);
        rewrite.Rename(nb.middleName, "Renamed topic");
        std::optional<StoredLinkRename> links;
        rewrite.ChangeTexts(
            [&](const std::string& name, std::string_view record, std::string& text) {
                if (!links)
                    links.emplace(nb.middleName, "Renamed topic", true, book.Encoding());
                return (*links)(name, record, text);
            },
            [&] { links.reset(); });
        return book.Open(nb.notebook, nullptr, {}, &rewrite.StreamFrom(nb.notebook)) &&
               book.Find(nb.middleName) && !book.Find("Renamed topic") &&
               rewrite.Write(nb.notebook);
    });
}

// As lfb import: the notebook's names are needed before the text file is read, so the new
// file is written after it, the runs of records between the imported ones copied as they lie.
void Import(benchmark::State& state, std::size_t topics) {
    Changing(state, topics, [](const Sized& nb) {
        StoredNotebook book;
        NotebookRewrite rewrite(book);
        if (!book.Open(nb.notebook, nullptr, {}, &rewrite.NoteFrom()))
            return false;
        ImportedTopics imported(book);
        if (!ImportTopics(imported, nullptr, importFile(), kIdLine) ||
            imported.Count() != kImported)
            return false;
        imported.AddTo(rewrite);
        return rewrite.Write(nb.notebook);
    });
}

// As lfb merge to a new file: written while the notebook is read.
bool MergeOnce(const Sized& nb) {
    StoredNotebook book;
    MergeStream stream(nb.out, kIdLine, TextFileEncoding::AsStored);
    return book.Open(nb.notebook, nullptr, {}, &stream) &&
           MergeTopics(book, nb.out, kIdLine, TextFileEncoding::AsStored, &stream);
}

void Merge(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(nb.out.c_str());
        state.ResumeTiming();
        if (!MergeOnce(nb)) {
            state.SkipWithError("merge failed");
            break;
        }
    }
}

// The help sources as lfb help writes them: the notebook opened with its texts left in its
// file, then the topic file and the project. The size of the topic file.
std::size_t WriteHelp(const Sized& nb) {
    Notebook book;
    MakeBenchWorkDir(book, folder());
    HelpSettings settings;
    settings.title = "Bench";
    SilentHelpProgress progress;
    const HelpPaths paths = DeriveHelpPaths(nb.notebook);
    const bool written =
        LoadNotebook(book, nb.notebook) && WriteHelpSources(book.topics, paths, settings, progress);
    RemoveWorkArea(book);
    return written ? SizeOf(paths.rtf) : 0;
}

void Help(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    for (auto _ : state)
        if (WriteHelp(nb) == 0) {
            state.SkipWithError("help failed");
            break;
        }
}

// Reads every file of `from` whole and writes `size` bytes of what was read to a new file,
// synced once.
void CopySynced(const std::vector<std::string>& from, const std::string& to, std::size_t size,
                std::vector<char>& buf) {
    ::unlink(to.c_str());
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::size_t written = 0;
    for (const std::string& path : from) {
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        for (ssize_t n; in >= 0 && (n = ::read(in, buf.data(), buf.size())) > 0;) {
            const std::size_t put = std::min(static_cast<std::size_t>(n), size - written);
            if (put > 0 && ::write(out, buf.data(), put) != static_cast<ssize_t>(put))
                std::abort();
            written += put;
        }
        if (in >= 0)
            ::close(in);
    }
    // Short of the size (the new records): filled up from the start of the buffer.
    for (; written < size; written += std::min(buf.size(), size - written))
        if (::write(out, buf.data(), std::min(buf.size(), size - written)) < 0)
            std::abort();
    if (::fsync(out) != 0 || ::close(out) != 0)
        std::abort();
}

// The floor of a command whose output is `outputSize(nb)` bytes and whose input is the
// notebook (and `more`).
template <class Size>
void Floor(benchmark::State& state, std::size_t topics, Size outputSize, bool withImport) {
    const Sized& nb = notebookOf(topics);
    const std::size_t size = outputSize(nb);
    std::vector<std::string> from = {nb.notebook};
    if (withImport)
        from.push_back(importFile());
    std::vector<char> buf(256 * 1024);
    for (auto _ : state)
        CopySynced(from, nb.floor, size, buf);
    ::unlink(nb.floor.c_str());
}

// The sizes of what the commands write, found by running each once.
std::size_t NewNotebookSize(const Sized& nb, void (*op)(benchmark::State&, std::size_t),
                            std::size_t topics) {
    static std::map<std::pair<void*, std::size_t>, std::size_t> sizes;
    const auto key = std::make_pair(reinterpret_cast<void*>(op), topics);
    if (const auto it = sizes.find(key); it != sizes.end())
        return it->second;
    StoredNotebook book;
    if (!book.Open(nb.notebook))
        std::abort();
    NotebookRewrite rewrite(book);
    ImportedTopics imported(book);
    if (op == Import) {
        if (!ImportTopics(imported, nullptr, importFile(), kIdLine))
            std::abort();
        imported.AddTo(rewrite);
    } else if (op == Add) {
        rewrite.Add("A new topic", TopicFlags{}, StoredTextOf(BenchTopicText(7)));
    }
    const std::string probe = folder().file("PROBE.LFB");
    if (!rewrite.Write(probe))
        std::abort();
    const std::size_t size = SizeOf(probe);
    ::unlink(probe.c_str());
    ::unlink(BackupPathOf(probe).c_str());
    return sizes[key] = size;
}

std::vector<std::pair<std::string, std::string>> Register() {
    using Fn = void (*)(benchmark::State&, std::size_t);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::size_t n : kSizes) {
        for (const auto& [what, op] :
             {std::pair<const char*, Fn>{"Add", Add}, {"Rename", Rename}, {"Import", Import}}) {
            const std::string floor = std::string("FloorCopySynced") + what;
            benchmark::RegisterBenchmark(Named(what, n).c_str(), op, n)->Apply(TimedOnce);
            const Fn fn = op;
            benchmark::RegisterBenchmark(
                Named(floor.c_str(), n).c_str(),
                [fn](benchmark::State& state, std::size_t topics) {
                    Floor(
                        state, topics,
                        [&](const Sized& nb) { return NewNotebookSize(nb, fn, topics); },
                        fn == Import);
                },
                n)
                ->Apply(TimedOnce);
            pairs.push_back({Named(what, n), Named(floor.c_str(), n)});
        }
        benchmark::RegisterBenchmark(Named("Merge", n).c_str(), Merge, n)->Apply(TimedOnce);
        benchmark::RegisterBenchmark(
            Named("FloorCopySyncedMerge", n).c_str(),
            [](benchmark::State& state, std::size_t topics) {
                Floor(
                    state, topics,
                    [](const Sized& nb) {
                        ::unlink(nb.out.c_str());
                        if (!MergeOnce(nb))
                            std::abort();
                        return SizeOf(nb.out);
                    },
                    false);
            },
            n)
            ->Apply(TimedOnce);
        pairs.push_back({Named("Merge", n), Named("FloorCopySyncedMerge", n)});
        benchmark::RegisterBenchmark(Named("Help", n).c_str(), Help, n)->Apply(TimedOnce);
        benchmark::RegisterBenchmark(
            Named("FloorCopySyncedHelp", n).c_str(),
            [](benchmark::State& state, std::size_t topics) {
                Floor(
                    state, topics, [](const Sized& nb) { return WriteHelp(nb); }, false);
            },
            n)
            ->Apply(TimedOnce);
        pairs.push_back({Named("Help", n), Named("FloorCopySyncedHelp", n)});
    }
    return pairs;
}

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    lfb::bench::RunWithRatios(argc, argv, lfb::bench::Register());
    return 0;
}
