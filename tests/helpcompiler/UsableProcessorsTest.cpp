// The CPU quota of the process's control groups, read from a made-up control group tree.
#include "TempDir.h"
#include "helpcompiler/UsableProcessors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace fs = std::filesystem;
using lfb::hc::ControlGroupFiles;
using lfb::hc::CpuQuotaProcessors;
using lfb::test::TempDir;

struct QuotaCase {
    const char* name;
    std::string membership; // as /proc/self/cgroup lists the groups
    std::vector<std::pair<std::string, std::string>> files; // under the mount folder
    std::size_t processors;
};

const QuotaCase kCases[] = {
    {"VersionTwoOneProcessor", "0::/\n", {{"cpu.max", "100000 100000\n"}}, 1},
    {"VersionTwoHalfAProcessor", "0::/\n", {{"cpu.max", "50000 100000\n"}}, 1},
    {"VersionTwoOneAndAHalfRoundedUp", "0::/\n", {{"cpu.max", "150000 100000\n"}}, 2},
    {"VersionTwoNoQuota", "0::/\n", {{"cpu.max", "max 100000\n"}}, 0},
    {"VersionTwoTheGroupAboveLimits",
     "0::/box/job\n",
     {{"box/cpu.max", "300000 100000\n"}, {"box/job/cpu.max", "max 100000\n"}},
     3},
    {"VersionTwoTheTighterOfTwo",
     "0::/box/job\n",
     {{"box/cpu.max", "400000 100000\n"}, {"box/job/cpu.max", "200000 100000\n"}},
     2},
    // Inside a container the listed path need not exist under the mount: its top counts.
    {"VersionTwoPathNotUnderTheMount", "0::/machine/ct7\n", {{"cpu.max", "200000 100000\n"}}, 2},
    {"VersionOneCpuAndCpuacct",
     "4:memory:/\n3:cpu,cpuacct:/job\n",
     {{"cpu,cpuacct/job/cpu.cfs_quota_us", "100000\n"},
      {"cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
     1},
    {"VersionOneMountedAsCpu",
     "3:cpuacct,cpu:/\n",
     {{"cpu/cpu.cfs_quota_us", "250000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
     3},
    {"VersionOneNoQuota",
     "3:cpu:/\n",
     {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
     0},
    // "cpuset" is not "cpu": its folder holds no quota to read.
    {"VersionOneOtherControllersOnly",
     "2:cpuset:/\n1:cpuacct:/\n",
     {{"cpuset/cpu.cfs_quota_us", "100000\n"}, {"cpuset/cpu.cfs_period_us", "100000\n"}},
     0},
    {"NoFilesAtAll", "0::/\n", {}, 0},
    {"UnreadableQuota", "0::/\n", {{"cpu.max", "lots 100000\n"}}, 0},
    {"NoMembership", "", {{"cpu.max", "100000 100000\n"}}, 0},
};

class CpuQuota : public ::testing::TestWithParam<QuotaCase> {};

TEST_P(CpuQuota, CountsTheProcessorsTheQuotaPaysFor) {
    const QuotaCase& c = GetParam();
    TempDir dir;
    const fs::path mount = dir.path() / "cgroup";
    fs::create_directories(mount);
    for (const auto& [name, content] : c.files) {
        fs::create_directories((mount / name).parent_path());
        dir.write("cgroup/" + name, content);
    }
    ControlGroupFiles files;
    files.membership = dir.write("membership", c.membership).string();
    files.root = mount.string();
    EXPECT_EQ(CpuQuotaProcessors(files), c.processors);
}

INSTANTIATE_TEST_SUITE_P(Groups, CpuQuota, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CpuQuota, NoMembershipFileMeansNoQuota) {
    TempDir dir;
    ControlGroupFiles files;
    files.membership = dir.file("missing");
    files.root = dir.path().string();
    EXPECT_EQ(CpuQuotaProcessors(files), 0u);
}

} // namespace
