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

}  // namespace

void ShownPointsCache::prepare(const SeriesPoints& points, LogAxes log)
{
    const Key key{points.version(), log};
    if (key_ == key)
        return;
    key_ = key;
    copy_.reset();
    leftOut_ = 0;
    if (EveryPointHasPlace(points, log))
        return;
    copy_ = std::make_unique<SeriesPoints>();
    points.expectReads(ValueArray::Reads::InOrder);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = points.x()[i];
        const double y = points.y()[i];
        if (HasPlace(x, y, log))
            copy_->add(x, y);
        else
            ++leftOut_;
    }
    points.expectReads(ValueArray::Reads::Scattered);
    copy_->arrange();
}

const SeriesPoints& ShownPointsCache::of(const SeriesPoints& points, LogAxes log) const
{
    if (key_ == Key{points.version(), log})
        return copy_ ? *copy_ : points;
    assert(EveryPointHasPlace(points, log) && "TChart::Prepare must run after the points or the axes change");
    return points;
}
