#pragma once

#include "memory_left.h"
#include "point_arrays.h"
#include "sort_in_runs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// How many points, each taking bytesEach bytes of the memory that a check is made for, a load
// takes when available bytes are left: it keeps free what the points need besides once on the
// chart, and room for the program to go on with.
std::uint64_t PointsThatFit(std::uint64_t available, std::uint64_t bytesEach);
// How many points on a disk-backed file a load takes when available bytes are left: their values
// leave memory, but the page table entries that map them and their share of their series' index
// of extremes stay, with what PointsThatFit keeps free.
std::uint64_t PointsOnDiskThatFit(std::uint64_t available);

// What a read may take of the memory left: the points of a file are stored only when they fit,
// and sorted in memory only when their sort's scratch room fits too, else a run at a time, so
// that no load runs the process out of memory (the memory control group's limit would kill it).
class LoadMemory {
public:
    // The bytes the process may still take, or none when not known.
    using Measure = MemoryMeasure;

    // The memory left is asked of measure, or of the system (AvailableMemory) when it is empty,
    // each time it is wanted, since it shrinks as the points are stored.
    explicit LoadMemory(Measure measure);
    // The memory left asked for once, for files read side by side: each read takes its points'
    // share of it before it stores them, so that files which each fit in what was left do not
    // take more than that together. Copies share what is left.
    static LoadMemory Shared(std::uint64_t bytes);

    // The bytes left; UINT64_MAX when not known.
    std::uint64_t Available() const;
    // The points whose arrays fit in what is left.
    std::uint64_t PointsAvailable() const { return PointsThatFit(Available(), kBytesPerPoint); }

    // Whether the arrays of that many points fit; when they do not, asked once more after the
    // memory on its way back to the system (a sort's scratch room) is back.
    bool PointsFit(std::size_t count) const;
    // Whether what that many points on a disk take of memory fits (see PointsOnDiskThatFit),
    // likewise.
    bool PointsFitOnDisk(std::size_t count) const;
    // Whether sorting that many points fits, likewise.
    bool SortFits(std::size_t count) const;
    // How points whose sort does not fit are sorted in runs (sort_in_runs.h): each run as many
    // points as fit with their sort's scratch room and their own pages, which may be paged in
    // from a disk, and at least kLeastRunPoints, a sliver of the reserve, so that a sort on a
    // disk needs none of the memory left; files read side by side, which share what is left,
    // take that least.
    SortRuns RunsOfSort() const;

    // The room for a read in one pass, in points, with the arrays made for it: for every point
    // that a file of size bytes can give, when those fit in pointsAvailable and their address
    // space is to be had; 0 otherwise, the arrays left empty, for a read in two passes, which
    // counts the lines first.
    static std::size_t RoomForOnePass(std::uint64_t size, std::uint64_t pointsAvailable, PointArrays& points);
    // The same room on a disk (ValueArray::OnDisk), for points that the memory left cannot hold:
    // when the memory left holds what that many points on a disk take of it, and a disk holds
    // them all, both arrays on one disk, which a read in one pass spares a second read of the
    // text; 0 otherwise.
    std::size_t RoomOnDiskForOnePass(std::uint64_t size, PointArrays& points) const;

private:
    static constexpr std::uint64_t kBytesPerPoint = 2 * sizeof(double);
    // What sorting points out of order takes besides them: a bucket number and a copy of each.
    static constexpr std::uint64_t kSortBytesPerPoint = sizeof(std::uint16_t) + 2 * sizeof(double);
    // Runs of fewer points would each cost more in starting their sort than in sorting.
    static constexpr std::size_t kLeastRunPoints = std::size_t{1} << 14;
    // Runs merged at a time: each a stream of reads that the disk interleaves.
    static constexpr std::size_t kRunsMerged = 64;

    // Whether the reserve (ItemsThatFit) is kept free of the points or may be taken, as beside
    // points on a disk (ItemsThatFitBesideADisk).
    enum class Reserve { Kept, Spent };
    // Whether count points fit that each take bytesTaken bytes of memory, all told.
    bool Fits(std::size_t count, double bytesTaken, Reserve reserve = Reserve::Kept) const;
    // Takes the memory of count points of bytesTaken bytes each from the shared bytes when it is
    // left there.
    bool TakeShared(std::size_t count, double bytesTaken, Reserve reserve) const;

    Measure measure_;
    std::shared_ptr<std::atomic<std::uint64_t>> shared_;
};
