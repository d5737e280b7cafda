#pragma once

#include <vector>

#include "scale.h"
#include "series_points.h"

// A point in pixel coordinates (y grows downward), rounded to whole pixels.
struct PixelPoint {
    double x;
    double y;
};

// The polyline that joins the points of a series across the pixel columns first..last. For
// each column it keeps the first, lowest, highest and last of the points that fall into it
// (plus the nearest point outside on either side), which, since every point is rounded to whole
// pixels, lights exactly the pixels that joining every point would: within a column all segments
// are vertical and together cover the span from the lowest to the highest point. Each column's
// end is searched for outward from where the column before suggests, and its extremes come from
// the per-block extremes, so the cost follows the number of columns, not of points. The points
// must be arranged.
std::vector<PixelPoint> Decimate(const SeriesPoints& points, const Scale& x, const Scale& y, int first,
                                 int last);
// Every point, rounded the same way (a point on the same pixel as the one before left out):
// what Decimate must draw the same as.
std::vector<PixelPoint> EveryPoint(const SeriesPoints& points, const Scale& x, const Scale& y);
