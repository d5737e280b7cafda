#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "decimate.h"
#include "scale.h"
#include "series_points.h"

// The decimated line of each series as last drawn, kept while nothing that decides it changes:
// the points, the scales (the visible ranges and the plot's place) and the columns. A repaint
// of a chart nobody changed (an expose, a window moved across it) then only draws.
class DecimationCache {
public:
    // What Decimate(points, x, y, first, last) gives, worked out again only when an argument
    // differs from the last time for these points.
    const std::vector<PixelPoint>& line(const SeriesPoints& points, const Scale& x, const Scale& y, int first,
                                        int last);
    // Forgets the lines not asked for since the last call: series freed or hidden.
    void keepOnlyUsed();

private:
    struct Key {
        std::uint64_t version;
        Scale x;
        Scale y;
        int first;
        int last;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        const SeriesPoints* points;
        std::optional<Key> key;
        bool used = false;
        std::vector<PixelPoint> line;
    };
    std::vector<Entry> entries_;
};
