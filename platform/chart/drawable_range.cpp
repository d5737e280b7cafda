#include "drawable_range.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

double UnitInTheLastPlace(double magnitude)
{
    if (magnitude >= DBL_MAX)
        return DBL_MAX - std::nextafter(DBL_MAX, 0.0);
    return std::nextafter(magnitude, DBL_MAX) - magnitude;
}

double LeastSpan(const TAxisRange& range)
{
    return kLeastSpanUnits * UnitInTheLastPlace(std::max(std::fabs(range.Minimum), std::fabs(range.Maximum)));
}

bool IsDrawable(const TAxisRange& range)
{
    return std::isfinite(range.Minimum) && std::isfinite(range.Maximum) && range.Minimum < range.Maximum &&
           range.Maximum - range.Minimum >= LeastSpan(range);
}

namespace {

// A span of one value gets room around it so that it can be drawn in the middle of its axis.
TAxisRange AroundOneValue(double value)
{
    const double half = value == 0 ? 1 : std::fabs(value) * 0.1;
    return {std::max(value - half, -DBL_MAX), std::min(value + half, DBL_MAX)};
}

// A span of least about the middle of range, moved inward where it would pass the largest double.
TAxisRange AboutTheMiddle(const TAxisRange& range, double least)
{
    const double middle = range.Minimum / 2 + range.Maximum / 2;
    if (middle + least / 2 > DBL_MAX)
        return {DBL_MAX - least, DBL_MAX};
    if (middle - least / 2 < -DBL_MAX)
        return {-DBL_MAX, -DBL_MAX + least};
    return {middle - least / 2, middle + least / 2};
}

// The least span about the middle of range. A hair more than the least span, since the ends
// round to doubles; and once more with the least span of the widened ends where they reach
// across a power of two, whose units in the last place are twice as large.
TAxisRange WidenedToLeastSpan(const TAxisRange& range)
{
    TAxisRange widened = AboutTheMiddle(range, LeastSpan(range) * 1.01);
    if (!IsDrawable(widened))
        widened = AboutTheMiddle(range, LeastSpan(widened) * 1.01);
    return widened;
}

}  // namespace

TAxisRange DrawableRange(const TAxisRange& range)
{
    if (!std::isfinite(range.Minimum) || !std::isfinite(range.Maximum))
        return {-1, 1};
    TAxisRange r{std::min(range.Minimum, range.Maximum), std::max(range.Minimum, range.Maximum)};
    if (r.Minimum == r.Maximum)
        r = AroundOneValue(r.Minimum);
    if (IsDrawable(r))
        return r;
    return WidenedToLeastSpan(r);
}
