#pragma once

#include "point_arrays.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// What a read may take of the memory left: the points of a file are stored only when they fit,
// and sorted only when their sort's scratch room fits too, so that no load runs the process out
// of memory (the memory control group's limit would kill it).
class LoadMemory {
public:
    // The bytes the process may still take, or none when not known.
    using Measure = std::function<std::optional<std::uint64_t>()>;

    // The memory left is asked of measure, or of the system (AvailableMemory) when it is empty,
    // each time it is wanted, since it shrinks as the points are stored.
    explicit LoadMemory(Measure measure);
    // The memory left taken once, for reads that follow one another quickly.
    static LoadMemory Fixed(std::uint64_t bytes);

    // The bytes left; UINT64_MAX when not known.
    std::uint64_t Available() const;
    // The points whose arrays fit in what is left.
    std::uint64_t PointsAvailable() const { return Available() / kBytesPerPoint; }

    // Whether the arrays of that many points fit; when they do not, asked once more after the
    // memory on its way back to the system (a sort's scratch room) is back.
    bool PointsFit(std::size_t count) const { return Fits(count, kBytesPerPoint); }
    // Whether sorting that many points fits, likewise.
    bool SortFits(std::size_t count) const { return Fits(count, kSortBytesPerPoint); }

    // The room for a read in one pass, in points, with the arrays made for it: for every point
    // that a file of size bytes can give, when those fit in pointsAvailable and their address
    // space is to be had; 0 otherwise, the arrays left empty, for a read in two passes, which
    // counts the lines first.
    static std::size_t RoomForOnePass(std::uint64_t size, std::uint64_t pointsAvailable, PointArrays& points);

private:
    static constexpr std::uint64_t kBytesPerPoint = 2 * sizeof(double);
    // What sorting points out of order takes besides them: a bucket number and a copy of each.
    static constexpr std::uint64_t kSortBytesPerPoint = sizeof(std::uint16_t) + 2 * sizeof(double);

    bool Fits(std::size_t count, std::uint64_t bytesEach) const;

    Measure measure_;
};
