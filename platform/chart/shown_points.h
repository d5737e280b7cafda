#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "log_axis.h"
#include "memory_left.h"
#include "series_points.h"

// Whether a point has a place on axes of these kinds: a logarithmic axis has none for values at
// or below zero.
inline bool HasPlace(double x, double y, LogAxes log)
{
    return !(log.x && x <= 0) && !(log.y && y <= 0);
}

// The points of one series that the chart's axes can show: the series' own points where every
// one has a place on them, else a copy of those that have, made once for each version of the
// points and kind of axes. The copy goes where a load's points would go: in memory when it fits
// in the memory left with its index, else on a disk-backed file with no name (see
// PointArraysThatFit).
class ShownPointsCache {
public:
    // Makes the copy, if one is needed, of points (which must be arranged) for axes of the
    // kinds given, asking memoryLeft (the system when empty) what memory is left; nothing when
    // it is made already. Throws std::bad_alloc when the copy fits neither in memory nor on a
    // disk: the cache then holds no copy, and must be prepared again before it is read.
    void prepare(const SeriesPoints& points, LogAxes log, const MemoryMeasure& memoryLeft = {});
    // The points shown of points on axes of the kinds given, as prepare left them: valid until
    // the points change or the next prepare.
    const SeriesPoints& of(const SeriesPoints& points, LogAxes log) const;
    // How many points the copy leaves out.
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
