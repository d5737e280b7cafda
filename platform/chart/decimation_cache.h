#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "decimate.h"
#include "scale.h"
#include "series_points.h"

// The decimated line of each series as last drawn, in the pieces that draw it, kept while
// nothing that decides it changes: the points, the scales (the visible ranges and the plot's
// place) and the columns. A repaint of a chart nobody changed (an expose, a window moved across
// it) then only draws.
class DecimationCache {
public:
    // The pieces of each series' line, in the order asked for, as
    // JoinColumns(Decimate(points, x, y, first, last), pen) gives them: kept from the last call where
    // the points and the arguments are the same, worked out again for the others, each long one
    // in pieces of columns on every core. Lines of series not asked for this time (freed or
    // hidden) are forgotten.
    std::vector<const std::vector<PixelSegment>*> lines(const std::vector<const SeriesPoints*>& series,
                                                        const Scale& x, const Scale& y, int first, int last,
                                                        LinePen pen = LinePen::Cosmetic);

private:
    struct Key {
        std::uint64_t version;
        Scale x;
        Scale y;
        int first;
        int last;
        LinePen pen;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        const SeriesPoints* points;
        std::optional<Key> key;
        std::vector<PixelSegment> line;
    };
    // Keeps the entries of the series asked for, in their order, and forgets the others.
    void keepEntriesOf(const std::vector<const SeriesPoints*>& series);
    // Works out the lines of the entries whose points or arguments changed.
    void decimate(const std::vector<Entry*>& changed, const Scale& x, const Scale& y, int first, int last,
                  LinePen pen);

    std::vector<Entry> entries_;
};
