#pragma once

#include "control_groups.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The bytes this process may still take before the system would rather kill it than give it
// more, or before an allocation fails: the least of what the kernel reports available, what the
// process's memory control group and the groups enclosing it still allow, and what a limit on its
// address space leaves. None when none of them can be read.
std::optional<std::uint64_t> AvailableMemory();
// The same beside points mapped from a disk: what a memory control group allows counts all of its
// file cache as the kernel's to take back, the points' own pages among it, where AvailableMemory
// counts its inactive part only.
std::optional<std::uint64_t> AvailableMemoryBesideFiles();

// The MemAvailable line of /proc/meminfo text, in bytes.
std::optional<std::uint64_t> MemAvailableOf(std::string_view meminfo);

// The process's control groups that may limit its memory, from /proc/self/cgroup text, as
// ControlGroupsOf names them for the v1 memory controller.
std::vector<ControlGroup> MemoryControlGroupsOf(std::string_view cgroup);

// What a control group still allows: its limit less its usage, as the texts of its limit file
// (v2 memory.max, v1 memory.limit_in_bytes) and usage file (memory.current,
// memory.usage_in_bytes) give them, less the inactive file cache its memory.stat text names,
// which the kernel reclaims before it runs out (the file being loaded has just been read into
// it). None when the group has no limit ("max", or v1's huge sentinel) or the texts cannot be
// read; 0 when the usage is at or beyond the limit.
std::optional<std::uint64_t> GroupAllowanceOf(std::string_view limit, std::string_view usage,
                                              std::string_view stat = {});
// The same, less all of the file cache, active and inactive.
std::optional<std::uint64_t> GroupAllowanceBesideFilesOf(std::string_view limit, std::string_view usage,
                                                         std::string_view stat);

// The inactive file cache of a group's memory.stat text, in bytes (v2 inactive_file, v1
// total_inactive_file); 0 when it names none.
std::uint64_t InactiveFileOf(std::string_view stat);
// The active file cache likewise (v2 active_file, v1 total_active_file).
std::uint64_t ActiveFileOf(std::string_view stat);
