#pragma once

#include <optional>
#include <string_view>

// The CPUs this process may keep busy at once: those its affinity mask allows it to run on,
// bounded by the CPU time a control group's quota gives it (two CPUs' worth of time in each
// period lets no more than two threads run at once). At least 1.
unsigned UsableCpus();

// The CPUs' worth of time a quota gives, rounded up, from the text of a v2 group's cpu.max
// ("150000 100000"); none when the group has no quota ("max ...") or the text is not a quota.
std::optional<unsigned> CpuQuotaOf(std::string_view cpuMax);

// The same from a v1 group's cpu.cfs_quota_us and cpu.cfs_period_us texts; a quota of -1 is none.
std::optional<unsigned> CpuQuotaOf(std::string_view quota, std::string_view period);
