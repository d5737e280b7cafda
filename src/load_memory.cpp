#include "load_memory.h"

#include "available_memory.h"
#include "series_line.h"
#include "value_array.h"

#include <cstdint>
#include <new>
#include <utility>

LoadMemory::LoadMemory(Measure measure) : measure_(std::move(measure)) {}

LoadMemory LoadMemory::Fixed(std::uint64_t bytes)
{
    return LoadMemory([bytes]() -> std::optional<std::uint64_t> { return bytes; });
}

std::uint64_t LoadMemory::Available() const
{
    const std::optional<std::uint64_t> available = measure_ ? measure_() : AvailableMemory();
    return available.value_or(UINT64_MAX);
}

bool LoadMemory::Fits(std::size_t count, std::uint64_t bytesEach) const
{
    if (count <= Available() / bytesEach)
        return true;
    ValueArray::AwaitReleases();
    return count <= Available() / bytesEach;
}

std::size_t LoadMemory::RoomForOnePass(std::uint64_t size, std::uint64_t pointsAvailable, PointArrays& points)
{
    const std::uint64_t room = MostSeriesPoints(size);
    if (room > pointsAvailable || room > SIZE_MAX / sizeof(double))
        return 0;
    try {
        points.X = ValueArray::Uninitialized(static_cast<std::size_t>(room));
        points.Y = ValueArray::Uninitialized(static_cast<std::size_t>(room));
    } catch (const std::bad_alloc&) {
        points = {};
        return 0;
    }
    return static_cast<std::size_t>(room);
}
