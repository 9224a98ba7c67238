#pragma once
// Prints the usual console report and, at the end, each operation's median time divided by
// the median of its floor (the plain POSIX work no implementation can avoid).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lfb::bench {

// A run's name for one size, as the pairs of ratios name it: "Add/1000".
inline std::string Named(const char* what, std::size_t topics) {
    return std::string(what) + "/" + std::to_string(topics);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of benchmark function names: operation, floor.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const Times t{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name] = t;
            else if (run.run_type == Run::RT_Iteration)
                single_[run.run_name.function_name] = t;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedians (real time; CPU time in brackets):\n");
        std::printf("%-24s %-34s %17s %17s %13s\n", "operation", "floor", "operation", "floor",
                    "ratio");
        for (const auto& [op, floor] : pairs_) {
            const Times a = time(op), b = time(floor);
            if (a.real > 0 && b.real > 0 && b.cpu > 0)
                std::printf("%-24s %-34s %7.1f [%7.1f] %7.1f [%7.1f] %5.2f [%5.2f]\n", op.c_str(),
                            floor.c_str(), a.real, a.cpu, b.real, b.cpu, a.real / b.real,
                            a.cpu / b.cpu);
        }
    }

private:
    struct Times {
        double real = 0, cpu = 0;
    };

    Times time(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end())
            return it->second;
        auto it = single_.find(name);
        return it == single_.end() ? Times{} : it->second;
    }

    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, Times> medians_, single_;
};

// Runs the benchmarks with the repetitions of the operations and their floors interleaved in
// random order, so that a change in the machine's load falls on both alike, then prints the
// ratios of `pairs`. `prepare` runs after the options are read, before any measurement.
inline void RunWithRatios(int argc, char** argv,
                          std::vector<std::pair<std::string, std::string>> pairs,
                          const std::function<void()>& prepare = {}) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (prepare)
        prepare();
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace lfb::bench
