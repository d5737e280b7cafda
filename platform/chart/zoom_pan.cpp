#include "zoom_pan.h"

#include <cmath>

#include "drawable_range.h"

namespace {

bool Usable(const TAxisRange& r, bool log)
{
    if (log)
        return IsDrawableLogarithmic(r);
    return IsDrawable(r) && std::isfinite(r.Maximum - r.Minimum);
}

// The distances to the fixed point are taken in halves, so that a view of a span beyond the
// largest double can still be zoomed into.
TAxisRange ScaledAbout(const TAxisRange& r, double factor, double fixed)
{
    return {fixed - (fixed / 2 - r.Minimum / 2) * factor * 2, fixed + (r.Maximum / 2 - fixed / 2) * factor * 2};
}

// A logarithmic axis that does not move keeps its ends as they are, not as ten to the power of
// their logarithms gives them back.
TAxisRange Moved(const TAxisRange& r, double by, bool log)
{
    if (by == 0)
        return r;
    const TAxisRange positions = AxisPositions(r, log);
    return AxisValues({positions.Minimum + by, positions.Maximum + by}, log);
}

TAxisRange ScaledAbout(const TAxisRange& r, double factor, double fixed, bool log)
{
    if (!log)
        return ScaledAbout(r, factor, fixed);
    return AxisValues(ScaledAbout(AxisPositions(r, true), factor, AxisPosition(fixed, true)), true);
}

}  // namespace

void ZoomPan::zoomTo(const TChartRanges& ranges, LogAxes log)
{
    if (Usable(ranges.Bottom, log.x) && Usable(ranges.Left, log.y))
        manual_ = ranges;
}

void ZoomPan::scroll(const TChartRanges& shown, double dx, double dy, LogAxes log)
{
    zoomTo({Moved(shown.Bottom, dx, log.x), Moved(shown.Left, dy, log.y)}, log);
}

void ZoomPan::scaleAbout(const TChartRanges& shown, double factor, double x, double y, LogAxes log)
{
    zoomTo({ScaledAbout(shown.Bottom, factor, x, log.x), ScaledAbout(shown.Left, factor, y, log.y)}, log);
}
