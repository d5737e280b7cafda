#include "usable_cpus.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <optional>
#include <string_view>
#include <thread>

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
