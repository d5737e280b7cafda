#include "available_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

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

std::optional<std::uint64_t> GroupAllowanceOf(std::string_view limit, std::string_view usage)
{
    const auto limitBytes = NumberAt(limit);
    const auto usageBytes = NumberAt(usage);
    if (!limitBytes || !usageBytes || *limitBytes >= kNoLimitFrom)
        return std::nullopt;
    return *limitBytes > *usageBytes ? *limitBytes - *usageBytes : 0;
}

namespace {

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
            const std::string directory = std::string(files.root).append(group.path).append("/");
            const auto limit = FileText(directory + files.limit);
            const auto usage = FileText(directory + files.usage);
            if (limit && usage)
                return GroupAllowanceOf(*limit, *usage);
        }
    return std::nullopt;
}

}

std::optional<std::uint64_t> AvailableMemory()
{
    const auto meminfo = FileText("/proc/meminfo");
    const auto system = meminfo ? MemAvailableOf(*meminfo) : std::nullopt;
    const auto group = GroupAllowance();
    if (system && group)
        return std::min(*system, *group);
    return system ? system : group;
}
