#include "usable_cpus.h"

#include "control_groups.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct QuotaCase {
    std::string_view quota;
    std::string_view period;  // empty for a v2 cpu.max text, which holds both
    std::optional<unsigned> cpus;
};

// The texts as the kernel writes them, with their line breaks.
constexpr QuotaCase kQuotas[] = {
    {"max 100000\n", {}, std::nullopt},
    {"100000 100000\n", {}, 1},
    {"150000 100000\n", {}, 2},  // one and a half CPUs' time lets two threads run
    {"700000 100000\n", {}, 7},
    {"50000 100000\n", {}, 1},
    {"1000 1000000\n", {}, 1},
    {"100000\n", {}, std::nullopt},
    {"", {}, std::nullopt},
    {"garbage here\n", {}, std::nullopt},
    {"100000 0\n", {}, std::nullopt},
    {"-1\n", "100000\n", std::nullopt},
    {"300000\n", "100000\n", 3},
    {"250000\n", "100000\n", 3},
    {"20000\n", "100000\n", 1},
    {"300000\n", "", std::nullopt},
    {"300000\n", "0\n", std::nullopt},
};

TEST(UsableCpus, AQuotaGivesTheCpusItsTimeKeepsBusy)
{
    for (const QuotaCase& row : kQuotas) {
        const std::optional<unsigned> cpus =
            row.period.empty() ? CpuQuotaOf(row.quota) : CpuQuotaOf(row.quota, row.period);
        EXPECT_EQ(cpus, row.cpus) << "quota '" << row.quota << "' period '" << row.period << "'";
    }
}

// The groups whose cpu files set a quota: the unified one first, then the v1 cpu controller's,
// which shares a line with cpuacct on most systems; cpuset and cpuacct alone are not it.
TEST(UsableCpus, QuotaGroupsAreTheUnifiedOneAndTheCpuControllers)
{
    struct Row {
        std::string_view cgroup;
        std::vector<std::string_view> paths;  // v2's first
    };
    const Row rows[] = {
        {"0::/user.slice/user-1000.slice/session-2.scope\n", {"/user.slice/user-1000.slice/session-2.scope"}},
        {"12:cpuset:/a\n4:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n0::/docker/abc\n",
         {"/docker/abc", "/docker/abc"}},
        {"3:cpuset:/\n2:cpuacct:/x\n1:cpu:/limited\n", {"/limited"}},
        {"3:cpuset:/\n2:cpuacct:/x\n", {}},
        {"", {}},
    };
    for (const Row& row : rows) {
        const std::vector<ControlGroup> groups = ControlGroupsOf(row.cgroup, "cpu");
        std::vector<std::string_view> paths;
        for (const ControlGroup& group : groups)
            paths.push_back(group.path);
        EXPECT_EQ(paths, row.paths) << row.cgroup;
        if (groups.size() == 2) {
            EXPECT_EQ(groups[0].version, ControlGroup::Version::V2) << row.cgroup;
            EXPECT_EQ(groups[1].version, ControlGroup::Version::V1) << row.cgroup;
        }
    }
}

// The affinity mask of the asking thread bounds the count, whatever the hardware has.
TEST(UsableCpus, FollowTheAffinityMask)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const unsigned before = UsableCpus();
    EXPECT_LE(before, static_cast<unsigned>(CPU_COUNT(&allowed)));
    for (const int keep : {1, 2}) {
        if (CPU_COUNT(&allowed) < keep)
            continue;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0, kept = 0; kept < keep; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &fewer);
                ++kept;
            }
        unsigned seen = 0;
        std::thread([&] {
            if (sched_setaffinity(0, sizeof fewer, &fewer) == 0)
                seen = UsableCpus();
        }).join();
        EXPECT_GE(seen, 1u) << keep << " CPUs kept";
        EXPECT_LE(seen, static_cast<unsigned>(keep)) << keep << " CPUs kept";
    }
}

}  // namespace
