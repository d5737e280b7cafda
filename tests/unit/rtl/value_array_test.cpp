#include "value_array.h"

#include "address_space_limit.h"
#include "disk_folders.h"
#include "mapping_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The address space of the process, in bytes.
std::uint64_t MappedBytes()
{
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The memory of the process, in bytes.
std::uint64_t ResidentBytes()
{
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Each array's values tell whose they are, so that two arrays given the same room show it.
double Mark(std::size_t array, std::size_t index)
{
    return static_cast<double>(array) * 1e6 + static_cast<double>(index);
}

void Fill(ValueArray& values, std::size_t array)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = Mark(array, i);
}

bool Holds(const ValueArray& values, std::size_t array)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != Mark(array, i))
            return false;
    return true;
}

// Sizes from one value to just under the 2 MiB from which an array has a mapping of its own.
std::size_t SmallSize(std::mt19937& random)
{
    return std::uniform_int_distribution<std::size_t>(1, (std::size_t{2} << 20) / sizeof(double) - 1)(random) /
           std::uniform_int_distribution<std::size_t>(1, 64)(random);
}

}  // namespace

// Small arrays made on many threads at once, as the reader makes them for files read side by
// side, and freed in any order among new ones, each keep their own values; and no 2 MiB that
// one page table maps holds the arrays of two threads, whose first writes would then wait on
// each other's page-table lock.
TEST(ValueArray, SmallArraysMadeSideBySideKeepTheirOwnValues)
{
    constexpr std::size_t kThreads = 8;
    constexpr std::size_t kArrays = 300;
    std::vector<std::vector<ValueArray>> arrays(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&arrays, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (std::size_t a = 0; a < kArrays; ++a) {
                arrays[t].push_back(ValueArray::Uninitialized(SmallSize(random)));
                Fill(arrays[t].back(), t * kArrays + a);
                // Every third array goes again at once, its room given to none of the others.
                if (a % 3 == 2)
                    arrays[t][a - 1] = ValueArray();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < kThreads; ++t)
        for (std::size_t a = 0; a < kArrays; ++a)
            ASSERT_TRUE(Holds(arrays[t][a], t * kArrays + a)) << "thread " << t << ", array " << a;
    constexpr int kPageTableReach = 21;
    std::map<std::uintptr_t, std::size_t> threadOfRegion;
    for (std::size_t t = 0; t < kThreads; ++t)
        for (const ValueArray& array : arrays[t]) {
            if (array.empty())
                continue;
            for (const double* value : {array.begin(), array.end() - 1}) {
                const auto [at, made] =
                    threadOfRegion.emplace(reinterpret_cast<std::uintptr_t>(value) >> kPageTableReach, t);
                ASSERT_EQ(at->second, t) << "threads " << at->second << " and " << t << " share a page table";
            }
        }
}

// Small arrays share blocks of address space, and a block goes with its last array: what many
// small arrays took is the system's again once they are gone, in whatever order they go.
TEST(ValueArray, SmallArraysGiveBackTheirAddressSpaceWhenTheyGo)
{
    constexpr std::size_t kArrays = 2000;
    constexpr std::size_t kValues = 20000; // 160 KB an array, 320 MB in all
    struct Order {
        const char* name;
        bool reversed;
        bool shuffled;
    };
    for (const Order order : {Order{"as made", false, false}, Order{"last first", true, false},
                              Order{"shuffled", false, true}}) {
        const std::uint64_t before = MappedBytes();
        std::vector<ValueArray> arrays;
        for (std::size_t a = 0; a < kArrays; ++a)
            arrays.push_back(ValueArray::Uninitialized(kValues));
        EXPECT_GE(MappedBytes(), before + kArrays * kValues * sizeof(double)) << order.name;
        if (order.reversed)
            std::reverse(arrays.begin(), arrays.end());
        if (order.shuffled)
            std::shuffle(arrays.begin(), arrays.end(), std::mt19937(7));
        // One array kept keeps its block alone.
        ValueArray kept = std::move(arrays[kArrays / 2]);
        arrays.clear();
        EXPECT_LT(MappedBytes(), before + (std::uint64_t{48} << 20)) << order.name;
        kept = ValueArray();
        EXPECT_LT(MappedBytes(), before + (std::uint64_t{4} << 20)) << order.name;
    }
}

// An array made uninitialized and then grown or trimmed keeps its values, wherever its memory
// came from.
TEST(ValueArray, GrowingOrTrimmingAnyArrayKeepsItsValues)
{
    for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, std::size_t{1} << 19}) {
        for (const bool scratch : {false, true}) {
            ValueArray values = scratch ? ValueArray::Scratch(count) : ValueArray::Uninitialized(count);
            Fill(values, 3);
            values.truncate(count - count / 4);
            values.trim();
            for (int i = 0; i < 100; ++i)
                values.push_back(Mark(3, values.size()));
            EXPECT_EQ(values.size(), count - count / 4 + 100) << count;
            EXPECT_TRUE(Holds(values, 3)) << count << (scratch ? " scratch" : "");
        }
    }
}

// An array given back in the background is the system's memory again once the releases are
// awaited; an array of any kind can be given so, and one that can be had only once a release
// is done waits for it rather than failing.
TEST(ValueArray, AnArrayReleasedInTheBackgroundIsFreedByTheTimeReleasesAreAwaited)
{
    constexpr std::size_t kValues = (std::size_t{64} << 20) / sizeof(double);
    ValueArray mapped = ValueArray::Uninitialized(kValues);
    Fill(mapped, 1);
    const std::uint64_t filled = ResidentBytes();
    ValueArray::ReleaseInBackground(std::move(mapped));
    ValueArray::AwaitReleases();
    EXPECT_LT(ResidentBytes(), filled - (std::uint64_t{60} << 20));

    ValueArray cut = ValueArray::Uninitialized(1000);
    ValueArray grown;
    for (std::size_t i = 0; i < 1000; ++i)
        grown.push_back(Mark(2, i));
    ValueArray::ReleaseInBackground(std::move(cut));
    ValueArray::ReleaseInBackground(std::move(grown));
    ValueArray::ReleaseInBackground(ValueArray());
    ValueArray::AwaitReleases();
}

// Under a limit on address space that leaves room for one large array, the next one is had
// while the one before is still on its way back: its allocation waits for the release.
void MapAgainWhileTheLastIsReleased()
{
    constexpr std::size_t kValues = (std::size_t{256} << 20) / sizeof(double);
    LimitAddressSpace((std::size_t{264} << 20));
    for (std::size_t array = 0; array < 4; ++array) {
        ValueArray values = ValueArray::Uninitialized(kValues);
        Fill(values, array);
        ValueArray::ReleaseInBackground(std::move(values));
    }
    std::exit(0);
}

TEST(ValueArrayDeathTest, AnAllocationWaitsForTheArraysOnTheirWayBack)
{
    START_ADDRESS_SPACE_LIMIT_TEST();
    EXPECT_EXIT(MapAgainWhileTheLastIsReleased(), testing::ExitedWithCode(0), "");
}

namespace {

// Whether the page at address is mapped into the process.
bool IsMapped(const void* address)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    return ::mincore(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page), 1,
                     &resident) == 0;
}

}  // namespace

// A mapped array shrunk keeps its first values and gives back the address space past them, in
// whole 2 MiB steps; freeing it then unmaps what is left, and none of what a mapping made in
// the room given back holds. Cut and malloc'd arrays keep their room and their values.
TEST(ValueArray, ShrinkingGivesBackTheRoomOfAMappedArrayPastTheValuesKept)
{
    constexpr std::size_t kStep = (std::size_t{2} << 20) / sizeof(double);
    struct Case {
        const char* name;
        std::size_t kept;
    };
    for (const Case shrunk : {Case{"to one value", 1}, Case{"to one step", kStep}, Case{"past a step", kStep + 1},
                              Case{"to almost all", 8 * kStep - 1}, Case{"to all", 8 * kStep}}) {
        ValueArray mapped = ValueArray::Uninitialized(8 * kStep);
        Fill(mapped, 4);
        const double* const data = mapped.data();
        const std::uint64_t before = MappedBytes();
        mapped.shrink(shrunk.kept);
        const std::size_t steps = (shrunk.kept + kStep - 1) / kStep;
        EXPECT_EQ(mapped.size(), shrunk.kept) << shrunk.name;
        EXPECT_EQ(mapped.data(), data) << shrunk.name;
        EXPECT_TRUE(Holds(mapped, 4)) << shrunk.name;
        EXPECT_EQ(before - MappedBytes(), (8 - steps) * kStep * sizeof(double)) << shrunk.name;
        EXPECT_TRUE(IsMapped(data + steps * kStep - 1)) << shrunk.name;
        if (steps < 8) {
            EXPECT_FALSE(IsMapped(data + steps * kStep)) << shrunk.name;
        }
        // A neighbour that the system may place in the room given back outlives the array.
        std::vector<ValueArray> neighbours;
        for (int i = 0; i < 8; ++i) {
            neighbours.push_back(ValueArray::Uninitialized(kStep));
            Fill(neighbours.back(), 5);
        }
        mapped = ValueArray();
        EXPECT_FALSE(IsMapped(data)) << shrunk.name;
        for (const ValueArray& neighbour : neighbours)
            EXPECT_TRUE(Holds(neighbour, 5)) << shrunk.name;
    }

    ValueArray emptied = ValueArray::Uninitialized(2 * kStep);
    const double* const emptiedData = emptied.data();
    emptied.shrink(0);
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(emptied.capacityBytes(), 0u);
    EXPECT_FALSE(IsMapped(emptiedData));

    ValueArray cut = ValueArray::Uninitialized(1000);
    ValueArray scratch = ValueArray::Scratch(1000);
    Fill(cut, 6);
    Fill(scratch, 7);
    cut.shrink(10);
    scratch.shrink(10);
    EXPECT_EQ(cut.capacityBytes(), 1000 * sizeof(double));
    EXPECT_EQ(scratch.capacityBytes(), 1000 * sizeof(double));
    EXPECT_EQ(cut.size(), 10u);
    EXPECT_TRUE(Holds(cut, 6));
    EXPECT_TRUE(Holds(scratch, 7));
}

#if defined(__SANITIZE_ADDRESS__)
// Small arrays sit side by side in one block; the address sanitizer still sees a write past
// the end of one.
TEST(ValueArrayDeathTest, AWritePastASmallArrayIsCaught)
{
    ValueArray first = ValueArray::Uninitialized(8);
    ValueArray second = ValueArray::Uninitialized(8);
    EXPECT_DEATH(
        {
            double* volatile end = first.data() + first.size();
            *end = 1;
        },
        "use-after-poison|buffer-overflow");
}
#endif

// An array on disk lives in a shared mapping of a file with no name in the folder on a disk,
// reads 0 until written and then what was written, and keeps its values when truncated, shrunk,
// trimmed or grown past its room, whatever its size against the 2 MiB steps it is mapped in.
TEST(ValueArray, AnArrayOnDiskKeepsWhatIsWrittenToIt)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const FileEnvironment environment(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
    constexpr std::size_t kStep = (std::size_t{2} << 20) / sizeof(double);
    for (const std::size_t count : {std::size_t{1}, kStep - 1, kStep, kStep + 1, 3 * kStep + 5}) {
        ValueArray values = ValueArray::OnDisk(count);
        ASSERT_EQ(values.size(), count);
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double value) { return value == 0; })) << count;
        const std::string mapping = MappingOf(values.data());
        EXPECT_NE(mapping.find(" rw-s "), std::string::npos) << mapping;
        EXPECT_NE(mapping.find(disk.Path() + "/"), std::string::npos) << mapping;
        EXPECT_NE(mapping.find("(deleted)"), std::string::npos) << mapping;
        EXPECT_TRUE(disk.Empty()) << count;
        Fill(values, 8);
        values.truncate(count - count / 3);
        EXPECT_TRUE(Holds(values, 8)) << count;
        values.shrink(count - count / 2);
        values.trim();
        EXPECT_TRUE(Holds(values, 8)) << count;
        for (std::size_t i = 0; i < 10; ++i)
            values.push_back(Mark(8, values.size()));
        EXPECT_EQ(values.size(), count - count / 2 + 10) << count;
        EXPECT_TRUE(Holds(values, 8)) << count;
    }
}

// An array on disk read here and there has the system read the pages asked for alone; read in
// order again, with their neighbours. An array in memory has no pages to read and takes no notice.
TEST(ValueArray, AnArrayOnDiskReadsAheadOnlyWhenReadInOrder)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const FileEnvironment environment(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
    constexpr std::size_t kStep = (std::size_t{2} << 20) / sizeof(double);
    ValueArray values = ValueArray::OnDisk(3 * kStep + 5);
    EXPECT_FALSE(ReadsPagesAlone(values.data())) << MappingFlagsOf(values.data());
    values.expectReads(ValueArray::Reads::Scattered);
    EXPECT_TRUE(ReadsPagesAlone(values.data())) << MappingFlagsOf(values.data());
    EXPECT_TRUE(ReadsPagesAlone(values.data() + values.size() - 1)) << MappingFlagsOf(values.data() + values.size() - 1);
    values.shrink(kStep + 1);
    EXPECT_TRUE(ReadsPagesAlone(values.data())) << "kept when shrunk";
    values.expectReads(ValueArray::Reads::InOrder);
    EXPECT_FALSE(ReadsPagesAlone(values.data())) << MappingFlagsOf(values.data());

    ValueArray inMemory = ValueArray::Uninitialized(3 * kStep);
    inMemory.expectReads(ValueArray::Reads::Scattered);
    EXPECT_FALSE(ReadsPagesAlone(inMemory.data())) << MappingFlagsOf(inMemory.data());
}

namespace {

constexpr std::size_t kDiskArrayValues = (std::size_t{1} << 30) / sizeof(double);
// What other writers of the same disk may change its free space by meanwhile.
constexpr std::uint64_t kDiskNoise = std::uint64_t{256} << 20;

// The disk's free space once it is back to at least free, or when the time given has passed: a
// file system may free the blocks of a closed file in the background, after a sync has returned.
std::uint64_t FreeBytesOnceBackTo(const DiskFolder& disk, std::uint64_t free, std::chrono::seconds time)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    std::uint64_t now = disk.SettledFreeBytes();
    while (now < free && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = disk.SettledFreeBytes();
    }
    return now;
}

// An array of 1 GiB on disk, held by a child process until it is killed.
void HoldAnArrayOnDiskUntilKilled(int ready)
{
    ValueArray values = ValueArray::OnDisk(kDiskArrayValues);
    values[0] = 1;
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1)
        ::_exit(1);
    for (;;)
        ::pause();
}

}  // namespace

// The disk space of an array on disk is taken when the array is made and is the disk's again once
// the array goes, in any way it goes: freed, given back in the background, shrunk to nothing, or
// with its process killed; shrinking it gives back the room past the values kept.
TEST(ValueArray, AnArrayOnDiskGivesItsDiskSpaceBack)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    if (disk.FreeBytes() < (std::uint64_t{4} << 30))
        GTEST_SKIP() << "the disk has no 4 GiB to spare";
    const FileEnvironment environment(disk.Path().c_str(), kMemoryFolder.c_str(), nullptr);
    const std::uint64_t arrayBytes = kDiskArrayValues * sizeof(double);
    enum class Goes { Freed, InTheBackground, ShrunkToNothing, ShrunkToAStep, Killed };
    for (const Goes goes : {Goes::Freed, Goes::InTheBackground, Goes::ShrunkToNothing, Goes::ShrunkToAStep,
                            Goes::Killed}) {
        const auto name = static_cast<int>(goes);
        const std::uint64_t before = disk.SettledFreeBytes();
        ValueArray values;
        pid_t holder = -1;
        if (goes == Goes::Killed) {
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            holder = ::fork();
            ASSERT_GE(holder, 0);
            if (holder == 0)
                HoldAnArrayOnDiskUntilKilled(ready[1]);
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
            ::close(ready[0]);
            ::close(ready[1]);
        } else {
            values = ValueArray::OnDisk(kDiskArrayValues);
            values[0] = 1;
        }
        EXPECT_LT(disk.SettledFreeBytes(), before - arrayBytes + kDiskNoise) << name;
        EXPECT_TRUE(disk.Empty()) << name;
        switch (goes) {
        case Goes::Freed:
            values = ValueArray();
            break;
        case Goes::InTheBackground:
            ValueArray::ReleaseInBackground(std::move(values));
            ValueArray::AwaitReleases();
            break;
        case Goes::ShrunkToNothing:
            values.shrink(0);
            break;
        case Goes::ShrunkToAStep:
            values.shrink(1);
            EXPECT_EQ(values[0], 1);
            break;
        case Goes::Killed:
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
            break;
        }
        EXPECT_GE(FreeBytesOnceBackTo(disk, before - kDiskNoise, std::chrono::seconds(20)), before - kDiskNoise)
            << name;
    }
}

// With no disk that takes the values with room to spare, an array on disk is not to be had;
// the folders stay as they were.
TEST(ValueArray, AnArrayOnDiskFailsWhenNoDiskTakesIt)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const std::size_t tooMany = disk.FreeBytes() / sizeof(double);
    const std::string memory = kMemoryFolder;
    struct Case {
        const char* name;
        const char* temporary;
        const char* cache;
        std::size_t count;
    };
    for (const Case c : {Case{"the disk too full", disk.Path().c_str(), memory.c_str(), tooMany},
                         Case{"every folder in memory", memory.c_str(), memory.c_str(), 1}}) {
        const FileEnvironment environment(c.temporary, c.cache, nullptr);
        EXPECT_THROW(ValueArray::OnDisk(c.count), std::bad_alloc) << c.name;
        EXPECT_TRUE(disk.Empty()) << c.name;
    }
}
