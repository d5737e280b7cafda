#include "program_reader.h"
#include "reader_comparison.h"
#include "reference_reader.h"
#include "series_reader.h"
#include "sysutils.h"

#include "disk_folders.h"
#include "scratch_directory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

// Points out of order whose sort does not fit in the memory left are sorted on a disk, in runs
// that do: read so, a file gives what it gives read in memory, bit for bit, and nothing of the
// sort stays on the disk; without a disk the same read is refused.

namespace {

// Enough lines for several of the shortest runs a sort on a disk takes.
constexpr int kLines = 70'000;

enum class Order { Descending, DescendingInPairs, Random, FewDistinct };

// The X of line i of kLines; equal X in their text as the file has them ("-0" before "0").
std::string XOf(Order order, int i, std::mt19937& random)
{
    switch (order) {
    case Order::Descending: return std::to_string(kLines - i) + ".5";
    case Order::DescendingInPairs: return std::to_string((kLines - i) / 2);
    case Order::Random: return std::to_string(random() % 5000);
    case Order::FewDistinct: return i % 7 == 0 ? "-0" : std::to_string(i % 3);
    }
    return {};
}

std::string Text(Order order, int failingLine = -1)
{
    std::mt19937 random(static_cast<unsigned>(order));
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += i == failingLine ? "12 x\n" : XOf(order, i, random) + " " + std::to_string(i) + "e-3\n";
    return text;
}

struct DiskSortCase {
    const char* name;
    std::string text;
};

std::optional<std::uint64_t> Memory(std::uint64_t bytes)
{
    return bytes;
}

// Empty when the two reads hand over the same arrays, bit for bit, with the same extremes of Y.
std::string ArraysDifference(const PointArrays& expected, const PointArrays& actual)
{
    if (actual.Count != expected.Count || !actual.Ascending)
        return std::to_string(actual.Count) + " points, ascending " + std::to_string(actual.Ascending) + ", where " +
               std::to_string(expected.Count) + " were expected";
    if (std::bit_cast<std::uint64_t>(actual.YMinimum) != std::bit_cast<std::uint64_t>(expected.YMinimum) ||
        std::bit_cast<std::uint64_t>(actual.YMaximum) != std::bit_cast<std::uint64_t>(expected.YMaximum))
        return "other extremes of Y";
    for (std::size_t i = 0; i < expected.Count; ++i)
        if (std::bit_cast<std::uint64_t>(actual.X[i]) != std::bit_cast<std::uint64_t>(expected.X[i]) ||
            std::bit_cast<std::uint64_t>(actual.Y[i]) != std::bit_cast<std::uint64_t>(expected.Y[i]))
            return "point " + std::to_string(i) + " differs";
    return {};
}

}  // namespace

// Memory left for no point but the index of them all (the points on the disk, the runs the
// shortest), for the points but
// not their sort (the points in memory, runs of about half of them), and for runs that do not
// divide the count (the points on the disk).
TEST(SortOnDisk, PointsOutOfOrderBeyondTheMemoryLeftSortAsInMemory)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    ScratchDirectory scratch;
    const DiskSortCase cases[] = {
        {"Descending", Text(Order::Descending)},
        {"DescendingInPairs", Text(Order::DescendingInPairs)},
        {"Random", Text(Order::Random)},
        {"FewDistinct", Text(Order::FewDistinct)},
        {"FailingLinePartWay", Text(Order::Random, 65'001)},
    };
    struct MemoryLeft {
        std::uint64_t bytes;
        bool holdsThePoints;
    };
    const MemoryLeft memories[] = {
        {LeastMemoryOnDiskFor(kLines), false}, {LeastMemoryFor(kLines, 16), true}, {LeastMemoryFor(23'456, 34), false}};
    for (const DiskSortCase& sortCase : cases) {
        ScratchDirectory::WriteFile("s1.dat", sortCase.text);
        const ReadOutcome expected = InXOrder(ReferenceRead({sortCase.text}, '.'));
        const SeriesFileRead inMemory = SeriesReader().Read("s1.dat");
        for (const auto& [memory, holdsThePoints] : memories)
            for (const auto& [chunkSize, threads] : {std::pair<std::size_t, unsigned>{1 << 12, 3}, {1 << 20, 0}}) {
                SCOPED_TRACE(sortCase.name + ", "s + std::to_string(memory) + " bytes left, chunks of " +
                             std::to_string(chunkSize));
                const SeriesReaderOptions options{chunkSize, threads, [memory] { return Memory(memory); }, {}};
                {
                    const FileEnvironment onDisk(disk.Path().c_str(), kMemoryFolder.c_str(), nullptr);
                    SeriesReader reader(options);
                    EXPECT_EQ(OutcomeDifference(expected, ReadFiles(reader, {"s1.dat"})), "");
                    EXPECT_EQ(ArraysDifference(inMemory.points, reader.Read("s1.dat").points), "");
                    EXPECT_TRUE(disk.Empty());
                }
                // Without a disk, points that the memory left holds are read, and go when their sort
                // does not fit, a failing line among them still what the read reports.
                const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
                const SeriesFileRead refused = SeriesReader(options).Read("s1.dat");
                EXPECT_EQ(refused.points.Count, 0u);
                if (expected.failure == ReadFailure::None || !holdsThePoints)
                    EXPECT_THROW(std::rethrow_exception(refused.failure), std::bad_alloc);
                else
                    EXPECT_THROW(std::rethrow_exception(refused.failure), EConvertError);
            }
    }
}

namespace {

// The points of the file's first count lines in X order, as the reference reader gives them.
std::vector<Point> FirstInXOrder(const std::string& text, std::size_t count)
{
    ReadOutcome outcome = ReferenceRead({text}, '.');
    outcome.files.front().resize(count);
    return InXOrder(outcome).files.front();
}

// Empty when the read's points are these, bit for bit.
std::string PointsDifference(const std::vector<Point>& expected, const PointArrays& points)
{
    if (points.Count != expected.size())
        return std::to_string(points.Count) + " points where " + std::to_string(expected.size()) + " were expected";
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::bit_cast<std::uint64_t>(points.X[i]) != std::bit_cast<std::uint64_t>(expected[i].x) ||
            std::bit_cast<std::uint64_t>(points.Y[i]) != std::bit_cast<std::uint64_t>(expected[i].y))
            return "point " + std::to_string(i) + " differs";
    return {};
}

}  // namespace

// Cancel in the sort on a disk, a step of its own, lets it run to its end: the whole file is
// kept in order, the read fails with EAbort and is not taken up again. Cancel in the read keeps
// what was read from the start of the file without a gap, sorted on the disk as well.
TEST(SortOnDisk, CancelKeepsWhatWasReadInOrder)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    ScratchDirectory scratch;
    std::string text;
    for (int copy = 0; copy < 12; ++copy)
        text += Text(Order::DescendingInPairs);
    ScratchDirectory::WriteFile("s1.dat", text);
    const std::uint64_t size = std::filesystem::file_size("s1.dat");
    const FileEnvironment onDisk(disk.Path().c_str(), kMemoryFolder.c_str(), nullptr);
    SeriesReader reader({1 << 12, 1, [] { return Memory(LeastMemoryOnDiskFor(12 * kLines)); }, {}});

    int sortingCalls = 0;
    bool readAfterSorting = false;
    const SeriesFileRead inTheSort = reader.Read("s1.dat", [&](std::uint64_t done, std::uint64_t, bool sorting) {
        readAfterSorting = readAfterSorting || (sortingCalls > 0 && !sorting);
        sortingCalls += sorting ? 1 : 0;
        EXPECT_TRUE(!sorting || done == size);
        return !sorting;
    });
    EXPECT_EQ(PointsDifference(FirstInXOrder(text, 12 * kLines), inTheSort.points), "");
    EXPECT_FALSE(readAfterSorting);
    if (sortingCalls == 0)
        EXPECT_FALSE(inTheSort.failure) << "the sort beat the first wait";
    else
        EXPECT_THROW(std::rethrow_exception(inTheSort.failure), EAbort);

    // Points on a disk are read in two passes, the first counting the lines: cancelled half way
    // through the second, the read keeps points enough for several runs.
    bool cancelled = false;
    const SeriesFileRead inTheRead = reader.Read("s1.dat", [&](std::uint64_t done, std::uint64_t, bool sorting) {
        cancelled = cancelled || (!sorting && done >= size / 4 * 3);
        return !cancelled;
    });
    EXPECT_TRUE(disk.Empty());
    if (!cancelled)
        GTEST_SKIP() << "the read beat the wait at three quarters";
    EXPECT_THROW(std::rethrow_exception(inTheRead.failure), EAbort);
    EXPECT_GT(inTheRead.points.Count, 0u);
    EXPECT_EQ(PointsDifference(FirstInXOrder(text, inTheRead.points.Count), inTheRead.points), "");
}
