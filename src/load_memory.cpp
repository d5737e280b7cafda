#include "load_memory.h"

#include "disk_backed_file.h"
#include "memory_left.h"
#include "series_line.h"
#include "series_points.h"
#include "value_array.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// What a file's series takes on the chart besides its points, whatever their number: its line
// as drawn (up to four points a pixel column, 16 bytes a segment, a plot 500 pixels wide), its
// menu item and its entry in the legend. Thousands of small files take that many times as much.
constexpr std::uint64_t kSeriesBytes = std::uint64_t{32} << 10;

// The bytes of memory that a point takes when a check is made for bytesEach of them, with what
// it takes besides after the check (see PointsThatFit).
double BytesTaken(std::uint64_t bytesEach)
{
    return static_cast<double>(bytesEach) * (1 + kPageTableShare) + SeriesPoints::kIndexBytesPerPoint;
}

// What a point on a disk takes of memory: the page table entries of its X and Y, and its share
// of the index.
constexpr double kBytesTakenOnDisk = 2 * sizeof(double) * kPageTableShare + SeriesPoints::kIndexBytesPerPoint;

std::uint64_t PointsTaking(std::uint64_t available, double bytesTaken)
{
    return ItemsThatFit(available, bytesTaken, kSeriesBytes);
}

std::uint64_t PointsBesideADisk(std::uint64_t available, double bytesTaken)
{
    return ItemsThatFitBesideADisk(available, bytesTaken, kSeriesBytes);
}

}  // namespace

// A memory control group has the system kill a program that takes more than it allows, rather
// than fail an allocation: what comes after the check is left free as well. The page table
// entries that map the bytes (8 for each page of 4 KiB); each point's share of its series'
// index of extremes, made when the chart first draws it, perhaps while a sort's scratch room is
// still on its way back; what its series takes besides; and the reserve (ItemsThatFit).
std::uint64_t PointsThatFit(std::uint64_t available, std::uint64_t bytesEach)
{
    return PointsTaking(available, BytesTaken(bytesEach));
}

std::uint64_t PointsOnDiskThatFit(std::uint64_t available)
{
    return PointsBesideADisk(available, kBytesTakenOnDisk);
}

LoadMemory::LoadMemory(Measure measure) : measure_(std::move(measure)) {}

LoadMemory LoadMemory::Shared(std::uint64_t bytes)
{
    LoadMemory memory(nullptr);
    memory.shared_ = std::make_shared<std::atomic<std::uint64_t>>(bytes);
    return memory;
}

std::uint64_t LoadMemory::Available() const
{
    if (shared_)
        return shared_->load();
    return MemoryLeft(measure_);
}

bool LoadMemory::PointsFit(std::size_t count) const
{
    return Fits(count, BytesTaken(kBytesPerPoint));
}

bool LoadMemory::PointsFitOnDisk(std::size_t count) const
{
    return Fits(count, kBytesTakenOnDisk, Reserve::Spent);
}

bool LoadMemory::SortFits(std::size_t count) const
{
    return Fits(count, BytesTaken(kSortBytesPerPoint));
}

bool LoadMemory::Fits(std::size_t count, double bytesTaken, Reserve reserve) const
{
    if (shared_)
        return TakeShared(count, bytesTaken, reserve);
    // Beside points on a disk, whose pages are file cache, all of the file cache is the system's
    // to take back.
    const auto fit = reserve == Reserve::Kept ? PointsTaking : PointsBesideADisk;
    const auto available = [&] { return reserve == Reserve::Kept ? Available() : MemoryLeftBesideFiles(measure_); };
    if (count <= fit(available(), bytesTaken))
        return true;
    ValueArray::AwaitReleases();
    return count <= fit(available(), bytesTaken);
}

SortRuns LoadMemory::RunsOfSort() const
{
    std::uint64_t points = kLeastRunPoints;
    if (!shared_) {
        ValueArray::AwaitReleases();
        points = std::max(points, PointsThatFit(Available(), kSortBytesPerPoint + kBytesPerPoint));
    }
    return {static_cast<std::size_t>(std::min<std::uint64_t>(points, SIZE_MAX)), kRunsMerged};
}

bool LoadMemory::TakeShared(std::size_t count, double bytesTaken, Reserve reserve) const
{
    const auto fit = reserve == Reserve::Kept ? PointsTaking : PointsBesideADisk;
    const auto taken = static_cast<std::uint64_t>(std::ceil(static_cast<double>(count) * bytesTaken)) + kSeriesBytes;
    std::uint64_t left = shared_->load();
    do {
        if (count > fit(left, bytesTaken))
            return false;
    } while (!shared_->compare_exchange_weak(left, left - std::min(left, taken)));
    return true;
}

namespace {

// Makes the arrays of a read in one pass, room values each, with make; 0, the arrays left empty,
// when they are not to be had.
std::size_t ArraysForOnePass(std::size_t room, ValueArray (*make)(std::size_t), PointArrays& points)
{
    try {
        points.X = make(room);
        points.Y = make(room);
    } catch (const std::bad_alloc&) {
        points = {};
        return 0;
    }
    return room;
}

}  // namespace

std::size_t LoadMemory::RoomOnDiskForOnePass(std::uint64_t size, PointArrays& points) const
{
    const std::uint64_t room = MostSeriesPoints(size);
    if (room > SIZE_MAX / (2 * sizeof(double)) || !PointsFitOnDisk(static_cast<std::size_t>(room)) ||
        !SomeDiskHolds(2 * sizeof(double) * room))
        return 0;
    return ArraysForOnePass(static_cast<std::size_t>(room), ValueArray::OnDisk, points);
}

std::size_t LoadMemory::RoomForOnePass(std::uint64_t size, std::uint64_t pointsAvailable, PointArrays& points)
{
    const std::uint64_t room = MostSeriesPoints(size);
    if (room > pointsAvailable || room > SIZE_MAX / sizeof(double))
        return 0;
    return ArraysForOnePass(static_cast<std::size_t>(room), ValueArray::Uninitialized, points);
}
