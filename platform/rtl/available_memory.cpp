/*
 * Takes the least of several bounds on what the process may still use, read afresh from the
 * kernel's text files and the address space limit at each call. The functions ending in Of work on
 * text handed to them, and those further down read the files. A bound that is unreadable or sets
 * no limit is none and drops out, whereas 0 means nothing is left. The besideFiles flag decides
 * whether active file cache counts as room too.
 */
#include "available_memory.h"

#include "control_groups.h"
#include "system_text.h"

#include <algorithm>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A v1 group without a limit reports a number near the largest page-aligned 63-bit value.
constexpr std::uint64_t kNoLimitFrom = std::uint64_t{1} << 60;

}

namespace {

// The bytes of a memory.stat line, by its v2 key and its v1 total's key.
std::uint64_t StatBytesOf(std::string_view stat, const std::string_view (&kKeys)[2])
{
    std::uint64_t bytes = 0;
    ForEachLine(stat, [&](std::string_view line) {
        for (const std::string_view key : kKeys)
            if (line.substr(0, key.size()) == key) {
                // A total read after the group's own number replaces it; a number that cannot be
                // read leaves the earlier one standing.
                bytes = LeadingNumber(line.substr(key.size())).value_or(bytes);
                if (key == kKeys[1])
                    return true;
            }
        return false;
    });
    return bytes;
}

}  // namespace

// v1 names the group's total, its own and its descendants', apart.
std::uint64_t InactiveFileOf(std::string_view stat)
{
    constexpr std::string_view kKeys[] = {"inactive_file ", "total_inactive_file "};
    return StatBytesOf(stat, kKeys);
}

std::uint64_t ActiveFileOf(std::string_view stat)
{
    // Keys are matched from the start of the line, so the inactive_file line is not taken for this
    // one.
    constexpr std::string_view kKeys[] = {"active_file ", "total_active_file "};
    return StatBytesOf(stat, kKeys);
}

std::optional<std::uint64_t> MemAvailableOf(std::string_view meminfo)
{
    constexpr std::string_view kKey = "MemAvailable:";
    std::optional<std::uint64_t> bytes;
    ForEachLine(meminfo, [&](std::string_view line) {
        if (line.substr(0, kKey.size()) != kKey)
            return false;
        // The line counts in units of 1024 bytes; without a number on it the result stays none.
        if (const auto kilobytes = LeadingNumber(line.substr(kKey.size())))
            bytes = *kilobytes * 1024;
        return true;
    });
    return bytes;
}

std::vector<ControlGroup> MemoryControlGroupsOf(std::string_view cgroup)
{
    return ControlGroupsOf(cgroup, "memory");
}

std::optional<std::uint64_t> GroupAllowanceOf(std::string_view limit, std::string_view usage,
                                              std::string_view stat)
{
    const auto limitBytes = LeadingNumber(limit);
    const auto usageBytes = LeadingNumber(usage);
    if (!limitBytes || !usageBytes || *limitBytes >= kNoLimitFrom)
        return std::nullopt;
    // Capped at the usage so that the subtraction below cannot wrap. With limit 1000, usage 900
    // and 300 inactive, 600 count as used and 400 are left.
    const std::uint64_t cache = std::min(*usageBytes, InactiveFileOf(stat));
    const std::uint64_t used = *usageBytes - cache;
    return *limitBytes > used ? *limitBytes - used : 0;
}

std::optional<std::uint64_t> GroupAllowanceBesideFilesOf(std::string_view limit, std::string_view usage,
                                                         std::string_view stat)
{
    const auto allowance = GroupAllowanceOf(limit, usage, stat);
    const auto usageBytes = LeadingNumber(usage);
    if (!allowance || !usageBytes)
        return allowance;
    const auto limitBytes = LeadingNumber(limit).value_or(0);
    // The cap matters when the cache figures add up to more than the usage: limit 1000, usage 500
    // and 400 each of inactive and active give 900 + 400, cut to 1000.
    return std::min<std::uint64_t>(*allowance + std::min(ActiveFileOf(stat), *usageBytes), limitBytes);
}

namespace {

std::optional<std::uint64_t> GroupAllowance(bool besideFiles)
{
    for (const auto& chain : GroupDirectories("memory", {"/sys/fs/cgroup/memory"})) {
        // The least allowance along the path counts.
        std::optional<std::uint64_t> least;
        bool found = false;
        for (const std::string& directory : chain) {
            auto limit = FileText(directory + "memory.max");
            // Which limit file was there also picks the name of the usage file, so the two come
            // from the same version.
            const bool v2 = limit.has_value();
            if (!v2)
                limit = FileText(directory + "memory.limit_in_bytes");
            const auto usage = FileText(directory + (v2 ? "memory.current" : "memory.usage_in_bytes"));
            if (!limit || !usage)
                continue;
            found = true;
            // Without a stat text no cache is deducted, which gives the lower allowance.
            const auto stat = FileText(directory + "memory.stat");
            const auto allowance = besideFiles ? GroupAllowanceBesideFilesOf(*limit, *usage, stat.value_or(""))
                                               : GroupAllowanceOf(*limit, *usage, stat.value_or(""));
            if (allowance)
                least = least ? std::min(*least, *allowance) : *allowance;
        }
        // The first chain with a readable group decides, even when none of its groups has a limit
        // and the answer is none.
        if (found)
            return least;
    }
    return std::nullopt;
}

// What a limit on the process's address space (setrlimit, prlimit --as) leaves of it.
std::optional<std::uint64_t> AddressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    // The first number in statm is the whole mapped size in pages, which is what RLIMIT_AS bounds,
    // rather than the resident part.
    const auto statm = FileText("/proc/self/statm");
    const auto pages = statm ? LeadingNumber(*statm) : std::nullopt;
    if (!pages)
        return std::nullopt;
    const std::uint64_t used = *pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // Unsigned, so usage past the limit must give 0 here instead of wrapping to a huge number.
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}

namespace {

std::optional<std::uint64_t> LeastAvailable(bool besideFiles)
{
    const auto meminfo = FileText("/proc/meminfo");
    std::optional<std::uint64_t> least = meminfo ? MemAvailableOf(*meminfo) : std::nullopt;
    for (const auto bound : {GroupAllowance(besideFiles), AddressSpaceLeft()})
        if (bound)
            least = least ? std::min(*least, *bound) : *bound;
    return least;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemory()
{
    return LeastAvailable(false);
}

std::optional<std::uint64_t> AvailableMemoryBesideFiles()
{
    return LeastAvailable(true);
}
