#pragma once

#include "chart_ranges.h"

// An axis can only be drawn and labelled over a span that the doubles at its ends resolve: a few
// units in the last place, so that its ticks are distinct doubles and its points lie apart. The
// limit holds for every range the chart shows, automatic or zoomed into; points that differ by a
// unit in the last place are drawn a fraction of the axis apart, at any magnitude.
inline constexpr double kLeastSpanUnits = 8;

// The distance from magnitude (not negative) to the next larger double, for the largest as well.
double UnitInTheLastPlace(double magnitude);
// The narrowest span an axis shows around values as large as those of range.
double LeastSpan(const TAxisRange& range);
// Whether the axis can show range as it is: finite ends, Minimum below Maximum, and at least the
// least span between them (the span itself may exceed the largest double).
bool IsDrawable(const TAxisRange& range);
// The range an axis shows for values from range.Minimum to range.Maximum: the range itself when
// drawable; a single value gets room around it (a tenth of its size, or 1 around zero); a span too
// narrow is widened about its middle to the least span, inside the finite doubles. Ends that are
// not finite (no data gives them) give -1..1.
TAxisRange DrawableRange(const TAxisRange& range);
