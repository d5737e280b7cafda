#pragma once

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
};
