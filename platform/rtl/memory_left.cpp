/*
 * Decides whether the X and Y values of a set of points go into memory, onto a disk-backed file or
 * nowhere, by dividing the bytes left by what each point costs. The memory test keeps the reserve
 * free, while the disk test has its own measure and no reserve.
 */
#include "memory_left.h"

#include "available_memory.h"
#include "value_array.h"

#include <new>

namespace {

enum class Place { Memory, Disk, Nowhere };

// A point costs 16 bytes of values plus 0.03125 of page tables in memory, but only the 0.03125 on
// a disk, with bytesBesideEach added to both.
Place PlaceOf(std::size_t count, double bytesBesideEach, const MemoryMeasure& measure)
{
    constexpr double kValueBytes = 2 * sizeof(double);
    if (count <= ItemsThatFit(MemoryLeft(measure), kValueBytes * (1 + kPageTableShare) + bytesBesideEach))
        return Place::Memory;
    const double besideADisk = kValueBytes * kPageTableShare + bytesBesideEach;
    if (count <= ItemsThatFitBesideADisk(MemoryLeftBesideFiles(measure), besideADisk))
        return Place::Disk;
    return Place::Nowhere;
}

}  // namespace

std::uint64_t MemoryLeft(const MemoryMeasure& measure)
{
    const std::optional<std::uint64_t> available = measure ? measure() : AvailableMemory();
    // An unknown measure counts as practically unlimited, so it does not cause a refusal.
    return available.value_or(UINT64_MAX);
}

std::uint64_t MemoryLeftBesideFiles(const MemoryMeasure& measure)
{
    const std::optional<std::uint64_t> available = measure ? measure() : AvailableMemoryBesideFiles();
    return available.value_or(UINT64_MAX);
}

std::uint64_t ItemsThatFit(std::uint64_t available, double bytesEach, std::uint64_t besides)
{
    return ItemsThatFitBesideADisk(available, bytesEach, besides + kMemoryReserveBytes);
}

std::uint64_t ItemsThatFitBesideADisk(std::uint64_t available, double bytesEach, std::uint64_t besides)
{
    // The subtraction below is unsigned and would wrap.
    if (available <= besides)
        return 0;
    const double items = static_cast<double>(available - besides) / bytesEach;
    // Converting a double too large for the integer type is undefined: UINT64_MAX bytes at 0.03125
    // each give about 2^69 items.
    return items >= 0x1p63 ? UINT64_MAX : static_cast<std::uint64_t>(items);
}

PointArrays PointArraysThatFit(std::size_t count, double bytesBesideEach, const MemoryMeasure& measure)
{
    Place place = PlaceOf(count, bytesBesideEach, measure);
    if (place != Place::Memory) {
        // The wait is spared when memory suffices at once; a disk answer also waits, since the
        // released memory may make room after all.
        ValueArray::AwaitReleases();
        place = PlaceOf(count, bytesBesideEach, measure);
    }
    PointArrays points;
    switch (place) {
    case Place::Memory:
        points.X = ValueArray::Uninitialized(count);
        points.Y = ValueArray::Uninitialized(count);
        break;
    case Place::Disk:
        points.X = ValueArray::OnDisk(count);
        points.Y = ValueArray::OnDisk(count);
        break;
    case Place::Nowhere:
        throw std::bad_alloc();
    }
    points.Count = count;
    return points;
}
