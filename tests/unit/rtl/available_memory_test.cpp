/*
 * Checks how much memory the process may still take, first from fixed kernel texts and then from a
 * live limit. The text tests go from the system's available memory to the control groups named for
 * the process, and on to what a group's limit leaves after its usage, with file cache taken off
 * that usage. The last test sets a real address space limit in a forked child and reports through
 * its exit status.
 */
#include "available_memory.h"

#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The kernel's texts, as /proc and the control group files give them.

namespace {

constexpr std::string_view kMeminfo = "MemTotal:       24575412 kB\n"
                                      "MemFree:        20011220 kB\n"
                                      "MemAvailable:   22123456 kB\n"
                                      "Buffers:          123456 kB\n";

constexpr std::string_view kUnifiedCgroup = "0::/user.slice/user-1000.slice/session-2.scope\n";

constexpr std::string_view kHybridCgroup = "9:name=systemd:/\n"
                                           "4:memory:/box/7\n"
                                           "3:cpu,cpuacct:/\n"
                                           "0::/\n";

constexpr std::string_view kV1Cgroup = "5:cpuacct,cpu:/\n"
                                       "4:blkio,memory:/job\n";

}

TEST(AvailableMemory, ReadsMemAvailableInBytes)
{
    EXPECT_EQ(MemAvailableOf(kMeminfo), std::uint64_t{22123456} * 1024);
    // MemFree does not stand in for a missing MemAvailable, and a line without a number gives no
    // value either.
    EXPECT_EQ(MemAvailableOf("MemTotal: 1 kB\nMemFree: 1 kB\n"), std::nullopt);
    EXPECT_EQ(MemAvailableOf("MemAvailable: kB\n"), std::nullopt);
}

TEST(AvailableMemory, FindsTheControlGroupsThatMayLimitMemory)
{
    const auto unified = MemoryControlGroupsOf(kUnifiedCgroup);
    ASSERT_EQ(unified.size(), 1u);
    EXPECT_EQ(unified[0].version, ControlGroup::Version::V2);
    EXPECT_EQ(unified[0].path, "/user.slice/user-1000.slice/session-2.scope");

    const auto hybrid = MemoryControlGroupsOf(kHybridCgroup);
    // Only the memory controller's line and the 0:: line count. The V2 group comes first in the
    // result although its line is last in the text.
    ASSERT_EQ(hybrid.size(), 2u);
    EXPECT_EQ(hybrid[0].version, ControlGroup::Version::V2);
    EXPECT_EQ(hybrid[0].path, "/");
    EXPECT_EQ(hybrid[1].version, ControlGroup::Version::V1);
    EXPECT_EQ(hybrid[1].path, "/box/7");

    // The memory controller is found although it shares its line with blkio and is not named
    // first.
    const auto v1 = MemoryControlGroupsOf(kV1Cgroup);
    ASSERT_EQ(v1.size(), 1u);
    EXPECT_EQ(v1[0].path, "/job");

    EXPECT_TRUE(MemoryControlGroupsOf("").empty());
}

TEST(AvailableMemory, AllowsAGroupItsLimitLessItsUsage)
{
    EXPECT_EQ(GroupAllowanceOf("524288000\n", "104857600\n"), std::uint64_t{419430400});
    // Usage above the limit leaves 0 instead of wrapping around.
    EXPECT_EQ(GroupAllowanceOf("524288000\n", "600000000\n"), std::uint64_t{0});
    EXPECT_EQ(GroupAllowanceOf("max\n", "104857600\n"), std::nullopt);
    // A limit this large counts as none, as "max" does.
    EXPECT_EQ(GroupAllowanceOf("9223372036854771712\n", "885071872\n"), std::nullopt);
    EXPECT_EQ(GroupAllowanceOf("", "1\n"), std::nullopt);
    // Inactive file cache is reclaimed before the group runs out, so it is not counted as used.
    EXPECT_EQ(GroupAllowanceOf("524288000\n", "600000000\n", "anon 100\ninactive_file 200000000\n"),
              std::uint64_t{124288000});
    // The total_ figure is preferred to the plain one: 104857600 of usage less 104857600 of cache
    // leaves the whole limit, where 4096 would have given 419434496.
    EXPECT_EQ(GroupAllowanceOf("524288000\n", "104857600\n",
                               "cache 9\ninactive_file 4096\ntotal_inactive_file 104857600\n"),
              std::uint64_t{524288000});
    EXPECT_EQ(InactiveFileOf("active_file 5\ninactive_file 7\n"), std::uint64_t{7});
    EXPECT_EQ(InactiveFileOf(""), std::uint64_t{0});
}

// Beside points mapped from a disk, whose own pages are the group's file cache, active file cache
// is the system's to take back too: a group full of them, just written, still holds an index.
TEST(AvailableMemory, BesideFilesAllowsAGroupItsFileCacheActiveOrNot)
{
    // Both kinds of cache come off the usage: 600000000 - 500000000 = 100000000 used, and
    // 524288000 - 100000000 = 424288000 left.
    EXPECT_EQ(GroupAllowanceBesideFilesOf("524288000\n", "600000000\n",
                                          "anon 100\nactive_file 300000000\ninactive_file 200000000\n"),
              std::uint64_t{424288000});
    EXPECT_EQ(GroupAllowanceBesideFilesOf("524288000\n", "524288000\n",
                                          "total_active_file 400000000\ntotal_inactive_file 100000000\n"),
              std::uint64_t{500000000});
    // Never more than the limit, whatever the stat says.
    EXPECT_EQ(GroupAllowanceBesideFilesOf("524288000\n", "104857600\n", "active_file 900000000\n"),
              std::uint64_t{524288000});
    EXPECT_EQ(GroupAllowanceBesideFilesOf("max\n", "104857600\n", "active_file 5\n"), std::nullopt);
    EXPECT_EQ(ActiveFileOf("active_file 5\ninactive_file 7\n"), std::uint64_t{5});
}

TEST(AvailableMemory, CountsWhatAnAddressSpaceLimitLeaves)
{
    // In a child, so that the limit binds nothing else of the test run.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        constexpr std::uint64_t kLeft = std::uint64_t{256} << 20;
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        // The first number in statm is the total program size in pages, so it needs the page size
        // to become the bytes that RLIMIT_AS counts.
        statm >> pages;
        const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        const rlimit limit{used + kLeft, used + kLeft};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        const auto available = AvailableMemory();
        // _exit skips the exit handlers and stdio buffers copied from the parent. The check is an
        // upper bound, since whatever is mapped after statm was read also uses up the 256 MiB.
        _exit(available && *available <= kLeft ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended normally, so this comes before it is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
