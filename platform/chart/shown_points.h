#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "log_axis.h"
#include "series_points.h"

// Whether a point has a place on axes of these kinds: a logarithmic axis has none for values at
// or below zero.
inline bool HasPlace(double x, double y, LogAxes log)
{
    return !(log.x && x <= 0) && !(log.y && y <= 0);
}

// The points of one series that the chart's axes can show: the series' own points where every
// one has a place on them, else a copy of those that have, with their labels and colours, made
// once for each version of the points and kind of axes.
class ShownPointsCache {
public:
    // The points shown of points (which must be arranged) on axes of the kinds given; valid
    // until the next call or until points change.
    const SeriesPoints& of(const SeriesPoints& points, LogAxes log);
    // How many points the last call left out.
    std::size_t leftOut() const noexcept { return leftOut_; }

private:
    struct Key {
        std::uint64_t version;
        LogAxes log;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::optional<Key> key_;
    std::unique_ptr<SeriesPoints> copy_;
    std::size_t leftOut_ = 0;
};
