/*
 * Finds the directories where the process's control groups keep their files. GroupDirectories
 * reads /proc/self/cgroup, has ControlGroupsOf pick the entries that matter, and climbs from each
 * with ParentGroup, making one chain for each root the hierarchy may be mounted at. The paths in
 * ControlGroup are views into the text passed in, which must outlive them.
 */
#include "control_groups.h"

#include "system_text.h"

std::vector<ControlGroup> ControlGroupsOf(std::string_view cgroup, std::string_view v1Controller)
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
        // Everything after the second colon, since a path may hold colons itself.
        const std::string_view path = line.substr(secondColon + 1);
        if (id == "0" && controllers.empty())
            v2 = ControlGroup{ControlGroup::Version::V2, path};
        std::string_view rest = controllers;
        while (!rest.empty()) {
            const auto comma = std::min(rest.find(','), rest.size());
            // Whole names are compared, so "cpu" matches in "cpu,cpuacct" but not in "cpuset".
            if (rest.substr(0, comma) == v1Controller)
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

std::string_view ParentGroup(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::vector<std::vector<std::string>> GroupDirectories(std::string_view v1Controller,
                                                       const std::vector<const char*>& v1Roots)
{
    const auto cgroup = FileText("/proc/self/cgroup");
    if (!cgroup)
        return {};
    // The unified hierarchy is mounted at the top, or beside the v1 controllers on a hybrid
    // system.
    const std::vector<const char*> v2Roots = {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"};
    std::vector<std::vector<std::string>> chains;
    for (const ControlGroup& group : ControlGroupsOf(*cgroup, v1Controller)) {
        const std::vector<const char*>& roots = group.version == ControlGroup::Version::V2 ? v2Roots : v1Roots;
        for (const char* root : roots) {
            std::vector<std::string>& chain = chains.emplace_back();
            // For "/a/b" the chain gets root/a/b/ and then root/a/. The root itself is never
            // entered, so a process in "/" gets an empty chain.
            for (std::string_view path = group.path; !path.empty() && path != "/"; path = ParentGroup(path))
                chain.push_back(std::string(root).append(path).append("/"));
        }
    }
    return chains;
}
