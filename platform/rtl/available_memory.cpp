#include "available_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::optional<std::uint64_t> NumberAt(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of text, the last one without its break too.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        if (visit(text.substr(0, end)))
            return;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// A v1 group without a limit reports a number near the largest page-aligned 63-bit value.
constexpr std::uint64_t kNoLimitFrom = std::uint64_t{1} << 60;

}

std::uint64_t InactiveFileOf(std::string_view stat)
{
    // v1 names the group's total, its own and its descendants', apart.
    constexpr std::string_view kKeys[] = {"inactive_file ", "total_inactive_file "};
    std::uint64_t bytes = 0;
    ForEachLine(stat, [&](std::string_view line) {
        for (const std::string_view key : kKeys)
            if (line.substr(0, key.size()) == key) {
                bytes = NumberAt(line.substr(key.size())).value_or(bytes);
                if (key == kKeys[1])
                    return true;
            }
        return false;
    });
    return bytes;
}

std::optional<std::uint64_t> MemAvailableOf(std::string_view meminfo)
{
    constexpr std::string_view kKey = "MemAvailable:";
    std::optional<std::uint64_t> bytes;
    ForEachLine(meminfo, [&](std::string_view line) {
        if (line.substr(0, kKey.size()) != kKey)
            return false;
        if (const auto kilobytes = NumberAt(line.substr(kKey.size())))
            bytes = *kilobytes * 1024;
        return true;
    });
    return bytes;
}

std::vector<ControlGroup> MemoryControlGroupsOf(std::string_view cgroup)
{
    std::optional<ControlGroup> v1;
    std::optional<ControlGroup> v2;
    ForEachLine(cgroup, [&](std::string_view line) {
        const auto firstColon = line.find(':');
        const auto secondColon = line.find(':', firstColon + 1);
        if (firstColon == std::string_view::npos || secondColon == std::string_view::npos)
            return false;
        const std::string_view id = line.substr(0, firstColon);
        const std::string_view controllers = line.substr(firstColon + 1, secondColon - firstColon - 1);
        const std::string_view path = line.substr(secondColon + 1);
        if (id == "0" && controllers.empty())
            v2 = ControlGroup{ControlGroup::Version::V2, path};
        std::string_view rest = controllers;
        while (!rest.empty()) {
            const auto comma = std::min(rest.find(','), rest.size());
            if (rest.substr(0, comma) == "memory")
                v1 = ControlGroup{ControlGroup::Version::V1, path};
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
        return false;
    });
    std::vector<ControlGroup> groups;
    for (const auto& group : {v2, v1})
        if (group)
            groups.push_back(*group);
    return groups;
}

std::optional<std::uint64_t> GroupAllowanceOf(std::string_view limit, std::string_view usage,
                                              std::string_view stat)
{
    const auto limitBytes = NumberAt(limit);
    const auto usageBytes = NumberAt(usage);
    if (!limitBytes || !usageBytes || *limitBytes >= kNoLimitFrom)
        return std::nullopt;
    const std::uint64_t cache = std::min(*usageBytes, InactiveFileOf(stat));
    const std::uint64_t used = *usageBytes - cache;
    return *limitBytes > used ? *limitBytes - used : 0;
}

namespace {

// The group enclosing a group's path; empty above the top.
std::string_view Parent(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::optional<std::uint64_t> GroupAllowance()
{
    const auto cgroup = FileText("/proc/self/cgroup");
    if (!cgroup)
        return std::nullopt;
    // The unified hierarchy is mounted at the top, or beside the v1 controllers on a hybrid
    // system.
    struct Files {
        ControlGroup::Version version;
        const char* root;
        const char* limit;
        const char* usage;
    };
    static constexpr Files kFiles[] = {
        {ControlGroup::Version::V2, "/sys/fs/cgroup", "memory.max", "memory.current"},
        {ControlGroup::Version::V2, "/sys/fs/cgroup/unified", "memory.max", "memory.current"},
        {ControlGroup::Version::V1, "/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes"},
    };
    for (const ControlGroup& group : MemoryControlGroupsOf(*cgroup))
        for (const Files& files : kFiles) {
            if (files.version != group.version)
                continue;
            // A limit set on an enclosing group (a user's slice, say) binds as well as the
            // group's own, so the least allowance along the path counts.
            std::optional<std::uint64_t> least;
            bool found = false;
            for (std::string_view path = group.path; !path.empty() && path != "/"; path = Parent(path)) {
                const std::string directory = std::string(files.root).append(path).append("/");
                const auto limit = FileText(directory + files.limit);
                const auto usage = FileText(directory + files.usage);
                if (!limit || !usage)
                    continue;
                found = true;
                const auto stat = FileText(directory + "memory.stat");
                if (const auto allowance = GroupAllowanceOf(*limit, *usage, stat.value_or("")))
                    least = least ? std::min(*least, *allowance) : *allowance;
            }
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
    const auto statm = FileText("/proc/self/statm");
    const auto pages = statm ? NumberAt(*statm) : std::nullopt;
    if (!pages)
        return std::nullopt;
    const std::uint64_t used = *pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}

std::optional<std::uint64_t> AvailableMemory()
{
    const auto meminfo = FileText("/proc/meminfo");
    std::optional<std::uint64_t> least = meminfo ? MemAvailableOf(*meminfo) : std::nullopt;
    for (const auto bound : {GroupAllowance(), AddressSpaceLeft()})
        if (bound)
            least = least ? std::min(*least, *bound) : *bound;
    return least;
}
