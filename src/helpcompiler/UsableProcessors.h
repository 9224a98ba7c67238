#pragma once
// How many processors this process can keep busy at once: those it may run on, and no more
// than a CPU quota of its control group pays for. A container given one processor's time on
// a machine of many still sees every processor; two busy threads there only take turns.
#include <cstddef>
#include <string>

namespace lfb::hc {

// The processors this process may run on, within its control group's CPU quota.
std::size_t UsableProcessors();

// Where the control group files are: the groups of the process (as /proc/self/cgroup lists
// them) and the folder their hierarchies are mounted in.
struct ControlGroupFiles {
    std::string membership = "/proc/self/cgroup";
    std::string root = "/sys/fs/cgroup";
};

// The processors the tightest CPU quota of the process's control groups and the groups above
// them pays for, rounded up; 0 when no quota applies or none can be read.
std::size_t CpuQuotaProcessors(const ControlGroupFiles& files = {});

} // namespace lfb::hc
