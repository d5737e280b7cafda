/*
 * Takes the smaller of two limits, the affinity mask's CPU count and the tightest control group
 * quota, and never gives less than 1. Quota texts are parsed into a time and a period, which
 * become a CPU count rounded up. An empty optional means no limit, so a missing or unreadable
 * quota leaves the affinity count to decide.
 */
#include "usable_cpus.h"

#include "control_groups.h"
#include "system_text.h"

#include <algorithm>
#include <string>

#include <sched.h>

namespace {

// A v1 quota is a signed number, -1 for none.
std::optional<std::uint64_t> QuotaNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos || text[first] == '-')
        return std::nullopt;
    return LeadingNumber(text);
}

std::optional<unsigned> CpusOfTime(std::uint64_t quota, std::uint64_t period)
{
    // A zero period would divide by zero; a zero quota counts as none.
    if (period == 0 || quota == 0)
        return std::nullopt;
    // Rounding up makes 150000 over 100000 give 2; the cap of 65536 keeps the result within
    // unsigned.
    return static_cast<unsigned>(std::min<std::uint64_t>((quota + period - 1) / period, 1u << 16));
}

unsigned AffinityCpus()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // When the mask can't be read, one CPU is assumed.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
}

// The tightest quota along the process's group and the groups enclosing it.
std::optional<unsigned> GroupCpus()
{
    for (const auto& chain : GroupDirectories("cpu", {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"})) {
        std::optional<unsigned> least;
        bool found = false;
        for (const std::string& directory : chain) {
            std::optional<unsigned> cpus;
            if (const auto cpuMax = FileText(directory + "cpu.max")) {
                cpus = CpuQuotaOf(*cpuMax);
            } else {
                const auto quota = FileText(directory + "cpu.cfs_quota_us");
                const auto period = FileText(directory + "cpu.cfs_period_us");
                // A group lacking either file is skipped, and the rest of the chain is still
                // looked at.
                if (!quota || !period)
                    continue;
                cpus = CpuQuotaOf(*quota, *period);
            }
            // Set even for a group without a quota: a chain with readable files settles the
            // answer, and later chains are not tried.
            found = true;
            if (cpus)
                least = std::min(least.value_or(*cpus), *cpus);
        }
        if (found)
            return least;
    }
    return std::nullopt;
}

}  // namespace

std::optional<unsigned> CpuQuotaOf(std::string_view cpuMax)
{
    const auto blank = cpuMax.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const auto quota = QuotaNumber(cpuMax.substr(0, blank));
    const auto period = LeadingNumber(cpuMax.substr(blank + 1));
    if (!quota || !period)
        return std::nullopt;
    return CpusOfTime(*quota, *period);
}

std::optional<unsigned> CpuQuotaOf(std::string_view quota, std::string_view period)
{
    const auto quotaTime = QuotaNumber(quota);
    const auto periodTime = LeadingNumber(period);
    if (!quotaTime || !periodTime)
        return std::nullopt;
    return CpusOfTime(*quotaTime, *periodTime);
}

unsigned UsableCpus()
{
    const unsigned affinity = AffinityCpus();
    const std::optional<unsigned> quota = GroupCpus();
    return std::max(1u, quota ? std::min(affinity, *quota) : affinity);
}
