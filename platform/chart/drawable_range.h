#pragma once

#include "chart_ranges.h"

// An axis can only be drawn and labelled over a span that the doubles at its ends resolve: a few
// hundred units in the last place, and more than a vanishing absolute amount, so that a value's
// distance from the axis' start, in pixels, stays a finite number. Both limits hold for every
// range the chart shows, automatic or zoomed into.
inline constexpr double kLeastRelativeSpan = 2e-13;
inline constexpr double kLeastSpan = 1e-290;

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
