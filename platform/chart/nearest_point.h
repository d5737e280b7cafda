#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "scale.h"
#include "series_points.h"

// Where to look, in pixel coordinates (y grows downward): the position asked about, how far from
// it a point may lie, and the part of the picture where points are shown (both edges included).
struct PointQuery {
    double x = 0;
    double y = 0;
    double radius = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A point found: which of the searched series (its place in the list given) and its position in
// that series' points.
struct NearestPoint {
    std::size_t series = 0;
    std::size_t index = 0;
    // The squared distance to the asked position, in pixels.
    double distanceSquared = 0;
    friend bool operator==(const NearestPoint&, const NearestPoint&) = default;
};

// The point of the series nearest to the asked position, its pixel at most query.radius from it
// and inside the shown part; none when no point lies that near. Pixels are the unrounded ones the
// scales give. Of points equally near, the first in the order of the list, then of the points,
// is taken. Searches the sorted X and the per-block Y extremes, nearest blocks first, so that the
// cost follows how many points crowd about the position, not how many there are. The points must
// be arranged.
std::optional<NearestPoint> FindNearestPoint(const std::vector<const SeriesPoints*>& series, const Scale& x,
                                             const Scale& y, const PointQuery& query);
