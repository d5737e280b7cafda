#pragma once

#include <string>
#include <string_view>
#include <vector>

// The process's control groups that may set a controller's limits, from /proc/self/cgroup text:
// the unified (v2) hierarchy's ("0::/path") first, then the v1 controller's ("N:cpu,cpuacct:/path"
// for "cpu"). A system that mounts both names both; the first whose files can be read is the one
// in force.
struct ControlGroup {
    enum class Version { V1, V2 } version;
    std::string_view path;
};
std::vector<ControlGroup> ControlGroupsOf(std::string_view cgroup, std::string_view v1Controller);

// The group enclosing a group's path; empty above the top.
std::string_view ParentGroup(std::string_view path);

// The directories, each ending in '/', where a group of the process and every group enclosing
// it keep their files, innermost first: a limit set on an enclosing group (a user's slice, say)
// binds as well as the group's own. v1Roots are where the controller's v1 hierarchy may be
// mounted. Empty when /proc/self/cgroup cannot be read; the caller tries them in turn.
std::vector<std::vector<std::string>> GroupDirectories(std::string_view v1Controller,
                                                       const std::vector<const char*>& v1Roots);
