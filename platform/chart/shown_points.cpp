#include "shown_points.h"

#include <cassert>

namespace {

// Without a look at every point: X ascends, so the first X is the lowest, and the Y range is
// kept as points arrive.
bool EveryPointHasPlace(const SeriesPoints& points, LogAxes log)
{
    if (points.empty())
        return true;
    return !(log.x && points.x()[0] <= 0) && !(log.y && points.yRange()->Minimum <= 0);
}

std::size_t PointsWithPlace(const SeriesPoints& points, LogAxes log)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        count += HasPlace(points.x()[i], points.y()[i], log) ? 1 : 0;
    return count;
}

// Copies the points with a place into arrays made for them, and gives their Y range, with the
// first Y in it as SeriesPoints::add keeps it.
TAxisRange CopyPointsWithPlace(const SeriesPoints& points, LogAxes log, PointArrays& copy)
{
    TAxisRange yRange;
    std::size_t at = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = points.x()[i];
        const double y = points.y()[i];
        if (!HasPlace(x, y, log))
            continue;
        if (at == 0)
            yRange = {y, y};
        copy.X[at] = x;
        copy.Y[at] = y;
        yRange.Minimum = y < yRange.Minimum ? y : yRange.Minimum;
        yRange.Maximum = y > yRange.Maximum ? y : yRange.Maximum;
        ++at;
    }
    return yRange;
}

// Two passes over the points, one to count those with a place and one to copy them: the copy's
// arrays are made for that many, where they fit, before a value is copied.
std::unique_ptr<SeriesPoints> PointsWithPlaceCopied(const SeriesPoints& points, LogAxes log,
                                                    const MemoryMeasure& memoryLeft)
{
    struct PassOver {
        explicit PassOver(const SeriesPoints& read) : points(read) { points.expectReads(ValueArray::Reads::InOrder); }
        ~PassOver() { points.expectReads(ValueArray::Reads::Scattered); }
        const SeriesPoints& points;
    } pass(points);
    const std::size_t count = PointsWithPlace(points, log);
    auto copy = std::make_unique<SeriesPoints>();
    if (count == 0)
        return copy;
    PointArrays arrays = PointArraysThatFit(count, SeriesPoints::kIndexBytesPerPoint, memoryLeft);
    const TAxisRange yRange = CopyPointsWithPlace(points, log, arrays);
    copy->addAll(std::move(arrays.X), std::move(arrays.Y), yRange, true);
    copy->arrange();
    return copy;
}

}  // namespace

void ShownPointsCache::prepare(const SeriesPoints& points, LogAxes log, const MemoryMeasure& memoryLeft)
{
    const Key key{points.version(), log};
    if (key_ == key)
        return;
    // The copy for other points or axes goes first, so that the memory left has it back.
    key_.reset();
    copy_.reset();
    leftOut_ = 0;
    if (!EveryPointHasPlace(points, log)) {
        copy_ = PointsWithPlaceCopied(points, log, memoryLeft);
        leftOut_ = points.size() - copy_->size();
    }
    key_ = key;
}

const SeriesPoints& ShownPointsCache::of(const SeriesPoints& points, LogAxes log) const
{
    if (key_ == Key{points.version(), log})
        return copy_ ? *copy_ : points;
    assert(EveryPointHasPlace(points, log) && "TChart::Prepare must run after the points or the axes change");
    return points;
}
