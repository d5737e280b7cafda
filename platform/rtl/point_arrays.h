#pragma once

#include "block_extremes.h"
#include "value_array.h"

#include <cstddef>

// The points of one series data file, handed over whole: X and Y values at the same positions,
// the first Count of the arrays' values.
struct PointArrays {
    ValueArray X;
    ValueArray Y;
    std::size_t Count = 0;
    // X never falls from one point to the next (equal X may follow each other).
    bool Ascending = true;
    // The lowest and highest Y; meaningful when Count is not 0.
    double YMinimum = 0;
    double YMaximum = 0;
    // The extremes of Y of each block of kExtremesBlockPoints points from the first, the last
    // block perhaps partial, when the read took them while the points were still in the cache:
    // as many as the points have blocks then, empty when it did not (points put in order after
    // they were read).
    BlockExtremes Blocks;
};
