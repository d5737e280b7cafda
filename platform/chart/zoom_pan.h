#pragma once

#include <optional>

#include "chart_ranges.h"
#include "log_axis.h"

// The ranges the user has zoomed or scrolled to; while there are none the chart shows its
// automatic ranges. Every operation starts from the ranges currently shown, and one that would
// leave a range its axis cannot draw as it is (see IsDrawable, IsDrawableLogarithmic), or a span
// beyond the largest double, is ignored. A logarithmic axis moves and scales its span of decades.
class ZoomPan {
public:
    bool zoomed() const noexcept { return manual_.has_value(); }
    std::optional<TChartRanges> visible(const std::optional<TChartRanges>& automatic) const
    {
        return manual_ ? manual_ : automatic;
    }

    void zoomTo(const TChartRanges& ranges, LogAxes log = {});
    void reset() noexcept { manual_.reset(); }
    // Moves the view by dx and dy units of each axis (decades on a logarithmic one).
    void scroll(const TChartRanges& shown, double dx, double dy, LogAxes log = {});
    // Scales both spans by factor (below 1 zooms in) keeping the point (x, y) where it is.
    void scaleAbout(const TChartRanges& shown, double factor, double x, double y, LogAxes log = {});

private:
    std::optional<TChartRanges> manual_;
};
