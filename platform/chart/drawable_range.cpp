#include "drawable_range.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

double LeastSpan(const TAxisRange& range)
{
    const double magnitude = std::max(std::fabs(range.Minimum), std::fabs(range.Maximum));
    return std::max(magnitude * kLeastRelativeSpan, kLeastSpan);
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

// The least span about the middle of range, moved inward where it would pass the largest double.
// A hair more than the least span, so that the widened range, whose ends lie a little farther out
// and whose sum of rounding errors is a few units in the last place, is drawable itself.
TAxisRange WidenedToLeastSpan(const TAxisRange& range)
{
    const double least = LeastSpan(range) * 1.01;
    const double middle = range.Minimum / 2 + range.Maximum / 2;
    if (middle + least / 2 > DBL_MAX)
        return {DBL_MAX - least, DBL_MAX};
    if (middle - least / 2 < -DBL_MAX)
        return {-DBL_MAX, -DBL_MAX + least};
    return {middle - least / 2, middle + least / 2};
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
