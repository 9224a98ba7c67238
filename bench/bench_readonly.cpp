// The commands that only read a notebook (lfb list, show, check, links, grep) on notebooks of
// 1,000, 10,000 and 100,000 topics of 4 KB (each with a line of links, some with a broken one
// or the searched word), read in place as the tool reads them, each beside its floor: list
// against a walk over the record headers printing the same names, the others against one
// sequential read of the whole file. Output goes to /dev/null.
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "links/LinkReport.h"
#include "links/StoredTextScan.h"
#include "links/TextSearch.h"
#include "store/StoredNotebook.h"
#include "store/TopicNameText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace lfb::bench {
namespace {

constexpr std::size_t kSizes[] = {1000, 10000, 100000};

// What the benchmarks of one size share: the notebook's path and the name of the topic that Show
// looks up.
struct Sized {
    std::string notebook;
    std::string middleName;
};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

// Each size's notebook, written when a benchmark of that size first runs.
const Sized& notebookOf(std::size_t topics) {
    static std::map<std::size_t, Sized> made;
    // An entry is inserted empty and filled only when new. Map entries do not move, so references
    // returned earlier stay valid as other sizes are added.
    auto [it, fresh] = made.try_emplace(topics);
    if (fresh) {
        it->second.notebook = folder().file("BENCH" + std::to_string(topics) + ".LFB");
        WriteBenchNotebookOf(it->second.notebook, topics,
                             [topics](std::size_t i) { return BenchLinkedText(i, topics); });
        // The name generated for index topics / 2, so number 500 of 1,000.
        it->second.middleName = BenchTopicName(topics / 2);
    }
    return it->second;
}

// One buffered stream serves every benchmark. Each run flushes it before ending, so that its
// output is paid for inside its own timing and not in a later run's.
FILE* devNull() {
    static FILE* f = std::fopen("/dev/null", "w");
    return f;
}

void ListInPlace(benchmark::State& state, std::size_t topics) {
    // Fetched before the loop, so that writing the notebook on first use is not timed.
    const Sized& nb = notebookOf(topics);
    for (auto _ : state) {
        // A new object for each run, so every run pays for opening the notebook again.
        StoredNotebook book;
        if (!book.Open(nb.notebook))
            std::abort();
        for (const StoredNotebook::Topic& topic : book.Topics()) {
            // The floor writes the raw name bytes, so this conversion counts as part of the work
            // compared with it.
            const std::string shown = OneLineName(topic.name);
            std::fwrite(shown.data(), 1, shown.size(), devNull());
            std::fwrite("\n", 1, 1, devNull());
        }
        std::fflush(devNull());
    }
}

// One pread of the largest header a record can have, then on past its text.
void FloorHeaderWalk(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    // Two bytes of name length, the longest name, and six bytes of which the last two hold the
    // text's length.
    constexpr std::size_t kHeader = 2 + kMaxTopicNameLength + 6;
    char header[kHeader];
    for (auto _ : state) {
        const int fd = ::open(nb.notebook.c_str(), O_RDONLY | O_CLOEXEC);
        // The first record starts after the file's two leading bytes.
        off_t at = 2;
        // Ends when fewer than two bytes are left for a name length, and also on a read error,
        // which gives -1.
        for (ssize_t n; (n = ::pread(fd, header, kHeader, at)) >= 2;) {
            // Reads two bytes, low one first: 0x2C 0x01 gives 44 + 256 = 300. The casts keep bytes
            // above 127 from turning negative where char is signed.
            const auto word = [&](std::size_t i) {
                return std::size_t(static_cast<unsigned char>(header[i])) |
                       std::size_t(static_cast<unsigned char>(header[i + 1])) << 8;
            };
            const std::size_t nameLength = word(0);
            // A zero length ends the walk, as does a header that did not arrive whole. Since n is
            // at most kHeader, this also rejects any name length too large for the buffer before
            // the name and text length are read from it.
            if (nameLength == 0 || std::size_t(n) < 2 + nameLength + 6)
                break;
            std::fwrite(header + 2, 1, nameLength, devNull());
            std::fwrite("\n", 1, 1, devNull());
            // Steps over header and text together: a name of 8 bytes with a text of 4,000 moves on
            // by 2 + 8 + 6 + 4,000 = 4,016 bytes.
            at += static_cast<off_t>(2 + nameLength + 6 + word(2 + nameLength + 4));
        }
        std::fflush(devNull());
        ::close(fd);
    }
}

void ShowInPlace(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    for (auto _ : state) {
        StoredNotebook book;
        std::string record;
        // Looked up only if the notebook opened; a failed opening and an unknown name both end as
        // null, caught below before the pointer is used.
        const StoredNotebook::Topic* topic =
            book.Open(nb.notebook) ? book.Find(nb.middleName) : nullptr;
        if (!topic || !book.ReadRecordText(*topic, record))
            std::abort();
        const std::string text = StoredTextOf(record);
        std::fwrite(text.data(), 1, text.size(), devNull());
        std::fflush(devNull());
    }
}

// Opens the notebook with `pass`, as lfb's read-only commands do, and finishes it.
void OpenAndScan(const std::string& notebook, StoredNotebook& book, StoredTextPass& pass) {
    if (!book.Open(notebook, nullptr, {}, &pass))
        std::abort();
    // Comes after a successful Open and with the same book; callers take their scan's results only
    // once this has returned.
    pass.Finish(book);
}

void CheckInPlace(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    for (auto _ : state) {
        StoredNotebook book;
        // Declared before the pass that is given it, so it is destroyed after the pass.
        BrokenLinkScan links;
        StoredTextPass pass(links);
        OpenAndScan(nb.notebook, book, pass);
        // Runs after the scan because a link may name a topic stored later in the file, so it is
        // checked against the complete notebook.
        links.Resolve(book);
        // Nothing is printed here, so this keeps the compiler from dropping the result as unused.
        benchmark::DoNotOptimize(links.Broken());
    }
}

void LinksInPlace(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    const std::string target = BenchTopicName(0);
    for (auto _ : state) {
        StoredNotebook book;
        LinkingScan linking(target);
        StoredTextPass pass(linking);
        OpenAndScan(nb.notebook, book, pass);
        for (const LinkingTopic& topic : linking.Linking()) {
            const std::string shown = OneLineName(topic.topic);
            std::fwrite(shown.data(), 1, shown.size(), devNull());
            std::fwrite("\n", 1, 1, devNull());
        }
        std::fflush(devNull());
    }
}

// As lfb grep: each matching line kept as TOPIC:LINE:TEXT while the file is checked, then
// printed.
class GrepLines final : public TextScan {
public:
    // Keeps only a reference, so the finder must outlive this object.
    explicit GrepLines(const TextFinder& finder) : finder_(finder) {}
    bool Take(std::size_t, const std::string& name, std::string_view text) override {
        for (const LineMatch& m : finder_.MatchingLines(text)) {
            // Lines are counted from 0 in a match and from 1 in the output: a hit in the first
            // line of topic NOTES begins "NOTES:1:".
            out += OneLineName(name) + ':' + std::to_string(m.line + 1) + ':';
            out += m.text;
            out += '\n';
        }
        return true;
    }
    // Lines gathered so far are dropped, or a scan that begins again would list them twice.
    void Restart(const StoredNotebook&) override { out.clear(); }
    std::string out;

private:
    const TextFinder& finder_;
};

void GrepInPlace(benchmark::State& state, std::size_t topics, bool caseSensitive) {
    const Sized& nb = notebookOf(topics);
    // Made once outside the loop, so preparing the search is not part of the timing.
    const TextFinder finder(kBenchNeedle, caseSensitive);
    for (auto _ : state) {
        StoredNotebook book;
        GrepLines lines(finder);
        StoredTextPass pass(lines);
        OpenAndScan(nb.notebook, book, pass);
        std::fwrite(lines.out.data(), 1, lines.out.size(), devNull());
        std::fflush(devNull());
    }
}

// Fixes the case option, because Register passes its functions just the state and the topic count.
void GrepCaseInPlace(benchmark::State& state, std::size_t topics) {
    GrepInPlace(state, topics, true);
}

void GrepAnyCaseInPlace(benchmark::State& state, std::size_t topics) {
    GrepInPlace(state, topics, false);
}

void FloorReadWhole(benchmark::State& state, std::size_t topics) {
    const Sized& nb = notebookOf(topics);
    // Allocated once and reused, so the floor measures reading and not allocation.
    std::vector<char> buf(256 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWhole(nb.notebook, buf));
}

std::vector<std::pair<std::string, std::string>> Register() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::size_t n : kSizes) {
        using Fn = void (*)(benchmark::State&, std::size_t);
        // The first entry spells out its pair type so that the braced list has one element type
        // for the rest to convert to.
        for (const auto& [what, fn] : {std::pair<const char*, Fn>{"List", ListInPlace},
                                       {"FloorHeaderWalk", FloorHeaderWalk},
                                       {"Show", ShowInPlace},
                                       {"Check", CheckInPlace},
                                       {"Links", LinksInPlace},
                                       {"Grep", GrepCaseInPlace},
                                       {"GrepAnyCase", GrepAnyCaseInPlace},
                                       {"FloorReadWhole", FloorReadWhole}})
            benchmark::RegisterBenchmark(Named(what, n).c_str(), fn, n)->Apply(TimedOnce);
        // The names must equal the registered ones, so both go through Named. Each size adds six
        // pairs, this one and five against the whole read, 18 in all.
        pairs.push_back({Named("List", n), Named("FloorHeaderWalk", n)});
        for (const char* reading : {"Show", "Check", "Links", "Grep", "GrepAnyCase"})
            pairs.push_back({Named(reading, n), Named("FloorReadWhole", n)});
    }
    return pairs;
}

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    // Register runs while the arguments are evaluated, so every benchmark is registered before
    // RunWithRatios starts.
    lfb::bench::RunWithRatios(argc, argv, lfb::bench::Register());
    return 0;
}
