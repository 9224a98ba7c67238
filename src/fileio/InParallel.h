#pragma once
// Work over many files shared by a few threads: each takes one contiguous part, the calling
// thread the first, so that what it reports (progress) comes in order.
#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace lfb {

// Threads for work on many files: beyond a few, the file system gains little.
inline std::size_t WorkerThreads() {
    constexpr std::size_t kMostThreads = 4;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

// Calls work(part, first, last) for `parts` parts of [0, count) and returns when all ended.
template <class Work> void InParallel(std::size_t count, std::size_t parts, const Work& work) {
    parts = std::max<std::size_t>(1, std::min(parts, count));
    std::vector<std::thread> others;
    for (std::size_t part = 1; part < parts; ++part)
        others.emplace_back([&work, part, count, parts] {
            work(part, count * part / parts, count * (part + 1) / parts);
        });
    work(std::size_t{0}, std::size_t{0}, count / parts);
    for (std::thread& t : others)
        t.join();
}

} // namespace lfb
