#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The bytes this process may still take before the system would rather kill it than give it
// more: the lesser of what the kernel reports available and what the process's memory control
// group still allows. None when neither can be read.
std::optional<std::uint64_t> AvailableMemory();

// The MemAvailable line of /proc/meminfo text, in bytes.
std::optional<std::uint64_t> MemAvailableOf(std::string_view meminfo);

// The process's control groups that may limit its memory, from /proc/self/cgroup text: the
// unified (v2) hierarchy's ("0::/path") first, then the v1 memory controller's
// ("N:memory:/path"). A system that mounts both names both; the first whose files can be read
// is the one in force.
struct ControlGroup {
    enum class Version { V1, V2 } version;
    std::string_view path;
};
std::vector<ControlGroup> MemoryControlGroupsOf(std::string_view cgroup);

// What a control group still allows: its limit less its usage, as the texts of its limit file
// (v2 memory.max, v1 memory.limit_in_bytes) and usage file (memory.current,
// memory.usage_in_bytes) give them. None when the group has no limit ("max", or v1's huge
// sentinel) or the texts cannot be read; 0 when the usage is at or beyond the limit.
std::optional<std::uint64_t> GroupAllowanceOf(std::string_view limit, std::string_view usage);
