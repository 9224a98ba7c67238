#pragma once
// The floors the store's benchmarks measure against: the same file work done with plain POSIX
// calls, and the one registration every timed benchmark of the store uses.
#include "BenchNotebook.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace lfb::bench {

inline constexpr int kRepetitions = 11;

// One timed run per repetition, in wall-clock milliseconds.
inline void TimedOnce(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);
}

inline std::string NumberedPath(const std::string& dir, std::size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "/N%07zu", i);
    return dir + name;
}

inline bool WriteNewFile(const std::string& path, const std::string& bytes, bool sync = false) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (sync)
        ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// Reads the whole file with one buffer; the number of bytes read.
inline std::size_t ReadWhole(const std::string& path, std::vector<char>& buf) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf.data(), buf.size())) > 0;)
        total += static_cast<std::size_t>(n);
    if (fd >= 0)
        ::close(fd);
    return total;
}

// A fresh directory for floor files inside `folder`.
inline std::string MakeFloorDir(const BenchFolder& folder) {
    std::string dir = folder.file("FLOORXXXXXX");
    if (!::mkdtemp(dir.data()))
        std::abort();
    return dir;
}

// Writes `workBytes` as N0000000, N0000001, ... into `dir`; false when a write failed.
inline bool WriteNumberedFiles(const std::string& dir, const std::vector<std::string>& workBytes) {
    bool ok = true;
    for (std::size_t i = 0; i < workBytes.size(); ++i)
        ok = WriteNewFile(NumberedPath(dir, i), workBytes[i]) && ok;
    return ok;
}

inline void RemoveNumberedFiles(const std::string& dir, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        ::unlink(NumberedPath(dir, i).c_str());
    ::rmdir(dir.c_str());
}

inline std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

} // namespace lfb::bench
