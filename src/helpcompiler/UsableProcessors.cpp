#include "helpcompiler/UsableProcessors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string_view>
#include <thread>

namespace lfb::hc {
namespace fs = std::filesystem;
namespace {

// Processors a quota of `quota` microseconds every `period` pays for, rounded up; 0 for none.
std::size_t ProcessorsFor(long long quota, long long period) {
    if (quota <= 0 || period <= 0)
        return 0;
    return static_cast<std::size_t>((quota + period - 1) / period);
}

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Version 2: cpu.max holds "QUOTA PERIOD", or "max PERIOD" for none.
std::size_t QuotaV2(const fs::path& group) {
    std::istringstream in(FirstLine(group / "cpu.max"));
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max")
        return 0;
    try {
        return ProcessorsFor(std::stoll(quota), period);
    } catch (const std::exception&) {
        return 0;
    }
}

// Version 1: the quota and the period in two files; a quota of -1 for none.
std::size_t QuotaV1(const fs::path& group) {
    long long quota = 0, period = 0;
    std::istringstream(FirstLine(group / "cpu.cfs_quota_us")) >> quota;
    std::istringstream(FirstLine(group / "cpu.cfs_period_us")) >> period;
    return ProcessorsFor(quota, period);
}

// The tightest quota of the group at `path` under `mount` and of the groups above it. Inside
// a container the group's path may not be found under the mount (which shows the container's
// own group as its top): the groups that exist are looked at.
template <class Quota> std::size_t TightestQuota(const fs::path& mount, std::string_view path, Quota quota) {
    std::size_t tightest = 0;
    fs::path group = fs::path(std::string(path)).relative_path();
    for (;;) {
        const std::size_t here = quota(mount / group);
        if (here > 0 && (tightest == 0 || here < tightest))
            tightest = here;
        if (group.empty())
            return tightest;
        group = group.parent_path();
    }
}

bool NamesCpuController(std::string_view controllers) {
    while (!controllers.empty()) {
        const std::size_t comma = controllers.find(',');
        if (controllers.substr(0, comma) == "cpu")
            return true;
        if (comma == std::string_view::npos)
            break;
        controllers.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

std::size_t CpuQuotaProcessors(const ControlGroupFiles& files) {
    std::ifstream in(files.membership);
    const fs::path root(files.root);
    std::size_t tightest = 0;
    auto take = [&tightest](std::size_t quota) {
        if (quota > 0 && (tightest == 0 || quota < tightest))
            tightest = quota;
    };
    // Lines of "ID:CONTROLLERS:PATH"; version 2's line has no controllers.
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
        const std::string_view path = std::string_view(line).substr(second + 1);
        std::error_code ec;
        if (controllers.empty()) {
            take(TightestQuota(root, path, QuotaV2));
        } else if (NamesCpuController(controllers)) {
            // Mounted under the controllers' names ("cpu,cpuacct"), often also as "cpu".
            fs::path mount = root / std::string(controllers);
            if (!fs::is_directory(mount, ec))
                mount = root / "cpu";
            take(TightestQuota(mount, path, QuotaV1));
        }
    }
    return tightest;
}

std::size_t UsableProcessors() {
    std::size_t processors = std::max(std::thread::hardware_concurrency(), 1u);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        processors = static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
    const std::size_t quota = CpuQuotaProcessors();
    return quota > 0 ? std::min(processors, quota) : processors;
}

} // namespace lfb::hc
