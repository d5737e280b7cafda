#pragma once

#include "value_array.h"

#include <cstddef>

// The lowest and highest of some values.
struct Extremes {
    double Minimum = 0;
    double Maximum = 0;
    friend bool operator==(const Extremes&, const Extremes&) = default;
};

// Points per block of the smallest extremes, those taken from the points themselves: a file's
// read takes them while each chunk's points are still in the cache, the chart's index when it
// is given none.
inline constexpr std::size_t kExtremesBlockPoints = 32;

// Widens low and high by the values [values, values + count). Four running extremes instead of
// one, so that each comparison does not wait for the last; which of two equal values (0 and -0)
// is kept follows from that order, so that every caller keeps the same one.
inline void WidenByValues(const double* values, std::size_t count, double& low, double& high)
{
    double lows[4] = {low, low, low, low};
    double highs[4] = {high, high, high, high};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (std::size_t k = 0; k < 4; ++k) {
            const double v = values[i + k];
            lows[k] = v < lows[k] ? v : lows[k];
            highs[k] = v > highs[k] ? v : highs[k];
        }
    for (; i < count; ++i) {
        const double v = values[i];
        lows[0] = v < lows[0] ? v : lows[0];
        highs[0] = v > highs[0] ? v : highs[0];
    }
    for (std::size_t k = 0; k < 4; ++k) {
        low = lows[k] < low ? lows[k] : low;
        high = highs[k] > high ? highs[k] : high;
    }
}

// The extremes of one block of count values, count > 0, as every block is taken.
inline Extremes ExtremesOfBlock(const double* values, std::size_t count)
{
    double low = values[0];
    double high = low;
    WidenByValues(values + 1, count - 1, low, high);
    return {low, high};
}

// The extremes of each block of a run of values, kept in a ValueArray (the lowest and highest of
// each block side by side) of the kind Scratch gives, from malloc or a mapping of its own, never
// cut from a block that other arrays share, since the blocks of a series grow with it. Room that
// nothing wrote costs address space, not memory, so that a file read in one pass can be given
// the blocks of every point its size allows, and shrink() gives back the mapped room past those
// it has.
class BlockExtremes {
public:
    BlockExtremes() = default;
    // Room for count blocks, none written yet. Throws std::bad_alloc as ValueArray::Scratch.
    static BlockExtremes Uninitialized(std::size_t count);
    // Room for the blocks of that many points, or none when the address space is not to be had:
    // the points are then indexed from themselves, later.
    static BlockExtremes ForPoints(std::size_t points) noexcept;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    Extremes operator[](std::size_t i) const noexcept { return {values_[2 * i], values_[2 * i + 1]}; }
    void set(std::size_t i, Extremes extremes) noexcept
    {
        values_[2 * i] = extremes.Minimum;
        values_[2 * i + 1] = extremes.Maximum;
    }
    // Where block i is kept, for a prefetch.
    const void* address(std::size_t i) const noexcept { return values_.data() + 2 * i; }

    // count blocks, the first of them as they were; the room grows by doubling. Throws
    // std::bad_alloc when more room is not to be had, the blocks left as they were.
    void resize(std::size_t count);
    // Keeps the first count blocks (count at most size()), and gives back the room past them:
    // mapped room as ValueArray::shrink does, room from malloc as ValueArray::trim does.
    void shrink(std::size_t count) noexcept;
    std::size_t capacityBytes() const noexcept { return values_.capacityBytes(); }

private:
    ValueArray values_; // two values for each block of the room
    std::size_t size_ = 0;
};
