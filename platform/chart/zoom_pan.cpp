#include "zoom_pan.h"

#include <cmath>

namespace {

bool Usable(const TAxisRange& r)
{
    const double span = r.Maximum - r.Minimum;
    return std::isfinite(r.Minimum) && std::isfinite(r.Maximum) && std::isfinite(span) && span > 0 &&
           span > (std::fabs(r.Minimum) + std::fabs(r.Maximum)) * 1e-13;
}

TAxisRange ScaledAbout(const TAxisRange& r, double factor, double fixed)
{
    return {fixed - (fixed - r.Minimum) * factor, fixed + (r.Maximum - fixed) * factor};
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
