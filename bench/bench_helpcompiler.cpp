// lfbhc compiling the help of notebooks of 1,000 and 10,000 topics, next to copying the RTF
// it reads. The sources are written by the program's own help writer (WriteHelpSources, as
// Create Help and `lfb help` write them) from topics like notes people keep: prose lines of
// varying length, blank lines, jumps and references to other topics, about 5 KB a topic.
// lfbhc itself runs as a child process and reads the files, as Create Help runs it; its peak
// memory (maximum resident set) is reported beside the help file's size. With LFBHC_BEFORE
// naming another build of lfbhc, that one runs too, interleaved, for a before/after ratio.
#include "BenchNotebook.h"
#include "ChildProcess.h"
#include "Floor.h"
#include "RatioReporter.h"
#include "helpgen/HelpGeneration.h"
#include "store/WorkArea.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lfb::bench {
namespace {

constexpr std::size_t kSizes[] = {1000, 10000};
constexpr std::size_t kTopicText = 4100; // bytes of text a topic gets, about

// Words of notes, the frequent ones first; picked with falling odds, as in real text.
constexpr const char* kWords[] = {
    "the", "to", "and", "of", "a", "in", "is", "for", "that", "it", "on", "with", "as", "be",
    "this", "we", "are", "at", "by", "not", "or", "from", "have", "but", "an", "they", "which",
    "you", "will", "can", "if", "all", "one", "has", "their", "there", "more", "when", "been",
    "would", "so", "what", "new", "about", "up", "out", "time", "only", "into", "some", "than",
    "them", "other", "then", "its", "also", "after", "first", "two", "like", "our", "use",
    "meeting", "notes", "project", "budget", "draft", "review", "client", "deadline", "report",
    "schedule", "version", "customer", "invoice", "contract", "question", "answer", "problem",
    "solution", "reminder", "tomorrow", "yesterday", "Monday", "Friday", "January", "October",
    "telephone", "address", "account", "payment", "delivery", "warehouse", "printer", "network",
    "password", "backup", "server", "release", "feature", "requirement", "estimate", "total",
    "department", "manager", "colleague", "holiday", "conference", "presentation", "agenda",
    "minutes", "action", "follow", "decision", "priority", "status", "pending", "approved",
    "rejected", "because", "however", "therefore", "although", "should", "could", "must",
    "before", "during", "between", "without", "against", "through", "important", "possible",
    "different", "available", "necessary", "following", "previous", "current", "several"};

class Text {
public:
    explicit Text(std::uint32_t seed) : x_(seed * 2654435761u + 12345u) {}
    std::uint32_t next() {
        x_ = x_ * 1103515245u + 12345u;
        return x_ >> 8;
    }
    const char* word() {
        // Falling odds: the minimum of two picks favours the front of the list.
        const std::size_t n = std::size(kWords);
        const std::size_t a = next() % n, b = next() % n;
        return kWords[a < b ? a : b];
    }

private:
    std::uint32_t x_;
};

std::string TopicName(std::size_t i) {
    static const char* const kHeads[] = {"Meeting", "Budget", "Client", "Draft", "Ideas",
                                         "Phone notes", "Project", "Review"};
    char name[64];
    std::snprintf(name, sizeof name, "%s %05zu", kHeads[i % std::size(kHeads)], i);
    return name;
}

std::string TopicText(std::size_t i, std::size_t topics) {
    Text t(static_cast<std::uint32_t>(i));
    std::string text;
    while (text.size() < kTopicText) {
        const std::uint32_t kind = t.next() % 16;
        if (kind == 0) {
            text += '\n'; // a blank line
            continue;
        }
        std::string line = kind == 1 ? "- " : "";
        const std::size_t words = 3 + t.next() % 18;
        for (std::size_t w = 0; w < words; ++w) {
            if (w > 0)
                line += t.next() % 11 == 0 ? ", " : " ";
            line += t.word();
            if (t.next() % 40 == 0)
                line += " " + std::to_string(t.next() % 5000);
        }
        if (kind == 2)
            line += " See [~JUMP " + TopicName(t.next() % topics) + "].";
        else if (kind == 3)
            line += " (as in[~REF " + TopicName(t.next() % topics) + "])";
        else
            line += '.';
        text += line + '\n';
    }
    return text;
}

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

struct Sources {
    std::string project;
    std::string rtf;
    std::string help;
    std::string copy; // the floor's output
};

// Each size's sources, written when a benchmark of that size first runs.
const Sources& SourcesOf(std::size_t topics) {
    static std::map<std::size_t, Sources> made;
    auto [it, fresh] = made.try_emplace(topics);
    if (!fresh)
        return it->second;
    Notebook book;
    book.workDir = folder().file("work" + std::to_string(topics));
    if (::mkdir(book.workDir.c_str(), 0700) != 0)
        std::abort();
    for (std::size_t i = 0; i < topics; ++i) {
        const std::string path = NextWorkFileName(book);
        if (!WriteWorkFile(path, TopicText(i, topics)) || !book.topics.AddTopic(TopicName(i), path))
            std::abort();
    }
    const HelpPaths paths = DeriveHelpPaths(folder().file("NOTES" + std::to_string(topics) + ".LFB"));
    HelpSettings settings;
    settings.title = "Notes";
    SilentHelpProgress progress;
    if (!WriteHelpSources(book.topics, paths, settings, progress))
        std::abort();
    DeleteAllWorkFiles(book);
    it->second = {paths.project, paths.rtf, paths.help, paths.rtf + ".copy"};
    return it->second;
}

std::uint64_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Another build of lfbhc to compare with, run interleaved with this one: LFBHC_BEFORE=path.
const char* BeforeProgram() {
    return std::getenv("LFBHC_BEFORE");
}

// lfbhc on the project, as a process of its own; its peak resident memory in KB.
long RunLfbhc(const Sources& s, const std::string& program = LFBHC_PATH) {
    return RunChild({program, s.project});
}

void Measure(benchmark::State& state, std::size_t topics, const std::string& program) {
    const Sources& s = SourcesOf(topics);
    long peak = 0;
    for (auto _ : state)
        peak = RunLfbhc(s, program);
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["rtf_MB"] = static_cast<double>(SizeOf(s.rtf)) / 1e6;
    state.counters["hlp_MB"] = static_cast<double>(SizeOf(s.help)) / 1e6;
}

void Lfbhc(benchmark::State& state, std::size_t topics) {
    Measure(state, topics, LFBHC_PATH);
}

void LfbhcBefore(benchmark::State& state, std::size_t topics) {
    Measure(state, topics, BeforeProgram());
}

// Reading the RTF and writing it to a new file, synced as the help file is.
void FloorCopyRtf(benchmark::State& state, std::size_t topics) {
    const Sources& s = SourcesOf(topics);
    std::vector<char> buf(256 * 1024);
    for (auto _ : state) {
        const int in = ::open(s.rtf.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(s.copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (ssize_t n; (n = ::read(in, buf.data(), buf.size())) > 0;)
            if (::write(out, buf.data(), static_cast<std::size_t>(n)) != n)
                std::abort();
        ::fsync(out);
        ::close(out);
        ::close(in);
        ::unlink(s.copy.c_str());
    }
}

std::vector<std::pair<std::string, std::string>> Register() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::size_t n : kSizes) {
        using Fn = void (*)(benchmark::State&, std::size_t);
        for (const auto& [what, fn] :
             {std::pair<const char*, Fn>{"Lfbhc", Lfbhc}, {"FloorCopyRtf", FloorCopyRtf}})
            benchmark::RegisterBenchmark(Named(what, n).c_str(), fn, n)->Apply(TimedOnce);
        pairs.push_back({Named("Lfbhc", n), Named("FloorCopyRtf", n)});
        if (BeforeProgram()) {
            benchmark::RegisterBenchmark(Named("LfbhcBefore", n).c_str(), LfbhcBefore, n)
                ->Apply(TimedOnce);
            pairs.push_back({Named("LfbhcBefore", n), Named("FloorCopyRtf", n)});
            pairs.push_back({Named("Lfbhc", n), Named("LfbhcBefore", n)});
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
