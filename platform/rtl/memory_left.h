#pragma once

#include "point_arrays.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// What the memory left may hold. A memory control group has the system kill a program that takes
// more than it allows, rather than fail an allocation: whatever may grow with the points is
// made only when the memory left holds it, with room kept for the program to go on with.

// The bytes the process may still take, or none when not known.
using MemoryMeasure = std::function<std::optional<std::uint64_t>()>;

// What measure says is left, or the system (AvailableMemory) when measure is empty; UINT64_MAX
// when not known.
std::uint64_t MemoryLeft(const MemoryMeasure& measure);
// The same beside points mapped from a disk (AvailableMemoryBesideFiles when measure is empty).
std::uint64_t MemoryLeftBesideFiles(const MemoryMeasure& measure);

// What the program keeps free of the memory left for drawing, pictures and the error box.
constexpr std::uint64_t kMemoryReserveBytes = std::uint64_t{32} << 20;

// How many items, each taking bytesEach bytes of memory, fit in available bytes when besides
// bytes and the reserve are kept free.
std::uint64_t ItemsThatFit(std::uint64_t available, double bytesEach, std::uint64_t besides = 0);
// The same with no reserve kept: what may stay in memory beside points on a disk (their index,
// the page tables that map them). The memory left as the system measures it counts the pages of
// such points not yet written out as taken, though the system writes them out and drops them
// as memory runs short: the reserve on top would refuse what fits.
std::uint64_t ItemsThatFitBesideADisk(std::uint64_t available, double bytesEach, std::uint64_t besides = 0);

// The memory that mapping a byte takes in page table entries: 8 bytes for each page of 4 KiB,
// on a disk-backed file as in memory.
constexpr double kPageTableShare = 1.0 / 512;

// Arrays of count values each for X and Y (Count count, Ascending, no Y range), for points that
// take bytesBesideEach bytes of memory each besides wherever their values are (an index of them,
// say): in memory when the values and that fit in what measure says is left, else on a
// disk-backed file with no name (ValueArray::OnDisk, the file system chosen as for a load's
// points) when the memory left holds what the points take besides (ItemsThatFitBesideADisk).
// Asked once more after the memory on its way back to the system is back. Throws std::bad_alloc
// when neither holds them.
PointArrays PointArraysThatFit(std::size_t count, double bytesBesideEach, const MemoryMeasure& measure);
