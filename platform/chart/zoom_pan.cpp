#include "zoom_pan.h"

#include <cmath>

#include "drawable_range.h"

namespace {

bool Usable(const TAxisRange& r)
{
    return IsDrawable(r) && std::isfinite(r.Maximum - r.Minimum);
}

// The distances to the fixed point are taken in halves, so that a view of a span beyond the
// largest double can still be zoomed into.
TAxisRange ScaledAbout(const TAxisRange& r, double factor, double fixed)
{
    return {fixed - (fixed / 2 - r.Minimum / 2) * factor * 2, fixed + (r.Maximum / 2 - fixed / 2) * factor * 2};
}

}  // namespace

void ZoomPan::zoomTo(const TChartRanges& ranges)
{
    if (Usable(ranges.Bottom) && Usable(ranges.Left))
        manual_ = ranges;
}

void ZoomPan::scroll(const TChartRanges& shown, double dx, double dy)
{
    zoomTo({{shown.Bottom.Minimum + dx, shown.Bottom.Maximum + dx},
            {shown.Left.Minimum + dy, shown.Left.Maximum + dy}});
}

void ZoomPan::scaleAbout(const TChartRanges& shown, double factor, double x, double y)
{
    zoomTo({ScaledAbout(shown.Bottom, factor, x), ScaledAbout(shown.Left, factor, y)});
}
