// Compiling the help of a 10,000-topic notebook, next to writing its RTF the way the program
// does: the compiler reads what the writer wrote, so it should cost no more than a few times
// as much. Compare BM_CompileHelp* with BM_WriteNotebookRtf.
#include "NotebookRtf.h"
#include "helpcompiler/HelpCompiler.h"
#include "helpcompiler/RtfReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace lfb::hc;

constexpr int kTopics = 10000;

std::vector<test::NotebookTopic> Notebook() {
    std::vector<test::NotebookTopic> topics;
    char name[48], next[48];
    for (int i = 0; i < kTopics; ++i) {
        std::snprintf(name, sizeof name, "Topic number %05d", i);
        std::snprintf(next, sizeof next, "Topic number %05d", (i + 7) % kTopics);
        topics.push_back({name,
                          {"A note about " + std::string(name) + " with {braces} and a \\ or two,",
                           "written the way people write notes: short lines, some longer than "
                           "others, now and then a jump to [~JUMP " +
                               std::string(next) + "].",
                           "", "See also [~REF " + std::string(next) + "] for more."}});
    }
    return topics;
}

const std::vector<test::NotebookTopic>& Topics() {
    static const auto topics = Notebook();
    return topics;
}

const test::NotebookSources& Sources() {
    static const auto sources = test::WriteNotebook(Topics(), "BENCH");
    return sources;
}

HelpProject Project(bool compress) {
    HelpProject p;
    p.title = "Benchmark";
    p.contents = "CONTENTSLFB";
    p.citation = "(Help was generated using LeafBooks 1.0)";
    p.compress = compress;
    p.configMacros = {"BrowseButtons()"};
    return p;
}

void BM_WriteNotebookRtf(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(test::WriteNotebook(Topics(), "BENCH"));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(Sources().rtf.size()));
}
BENCHMARK(BM_WriteNotebookRtf)->Unit(benchmark::kMillisecond);

void BM_ReadRtf(benchmark::State& state) {
    for (auto _ : state) {
        HelpDocument doc;
        Diagnostics diag;
        ReadRtf(Sources().rtf, "BENCH.RTF", doc, diag);
        benchmark::DoNotOptimize(doc.topics.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(Sources().rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

void CompileHelp(benchmark::State& state, bool compress) {
    const HelpProject project = Project(compress);
    std::size_t size = 0;
    for (auto _ : state) {
        HelpDocument doc;
        Diagnostics diag;
        ReadRtf(Sources().rtf, "BENCH.RTF", doc, diag);
        Bytes out;
        if (!BuildHelpFile(project, doc, diag, out) || diag.hasErrors())
            state.SkipWithError("the benchmark notebook did not compile");
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["help_file_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(Sources().rtf.size()));
}

void BM_CompileHelpCompressed(benchmark::State& state) {
    CompileHelp(state, true);
}
void BM_CompileHelpUncompressed(benchmark::State& state) {
    CompileHelp(state, false);
}
BENCHMARK(BM_CompileHelpCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileHelpUncompressed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
