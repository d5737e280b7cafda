#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "chart_ranges.h"
#include "ticks.h"

// A logarithmic axis: its values are placed by their decimal logarithm, so that every power of
// ten is as far from the next as from the one before. Only positive values have a place on it.

// Whether an axis places its values linearly or by their decimal logarithm.
enum class AxisKind { Linear, Logarithmic };

// Which of the chart's axes are logarithmic.
struct LogAxes {
    bool x = false;
    bool y = false;
    friend bool operator==(const LogAxes&, const LogAxes&) = default;
};

inline AxisKind KindOf(bool logarithmic)
{
    return logarithmic ? AxisKind::Logarithmic : AxisKind::Linear;
}

// The lowest and highest power of ten a double holds (the lowest is a subnormal one).
inline constexpr int kLowestDecade = -323;
inline constexpr int kHighestDecade = 308;

// 10 to the power, exactly as the text "1e<power>" reads, for kLowestDecade..kHighestDecade.
double PowerOfTen(int power);
// The largest power whose PowerOfTen is at most a positive value, within the decades above.
int DecadeOf(double value);

// Where a value lies along an axis: the value itself on a linear one, its decimal logarithm on a
// logarithmic one, where values at or below zero lie infinitely far below every other.
inline double AxisPosition(double value, bool logarithmic)
{
    if (!logarithmic)
        return value;
    return value <= 0 ? -std::numeric_limits<double>::infinity() : std::log10(value);
}
// The value at a place along an axis, the inverse of AxisPosition.
double AxisValue(double position, bool logarithmic);
TAxisRange AxisPositions(const TAxisRange& range, bool logarithmic);
TAxisRange AxisValues(const TAxisRange& positions, bool logarithmic);

// Whether a logarithmic axis can show range: positive finite ends, the larger one more than a
// few hundred units in its last place above the smaller.
bool IsDrawableLogarithmic(const TAxisRange& range);
// The range a logarithmic axis shows for positive values from range.Minimum to range.Maximum:
// the whole decades about them, one decade either side of a single power of ten, and no further
// than the doubles go.
TAxisRange DecadeRange(const TAxisRange& range);

// The ticks of a logarithmic axis: labelled ones at powers of ten (every one, or every second,
// fifth, tenth... where the axis has room for fewer), unlabelled minor ones at 2 to 9 times each
// power while every power is labelled. A range that holds fewer than two powers of ten gets
// linear ticks, at most maxIntervals intervals apart, and no minor ones.
struct LogTickMarks {
    TickMarks major;
    std::vector<double> minor;
};
LogTickMarks LogarithmicTicks(const TAxisRange& range, int maxIntervals,
                              const std::function<bool(const TickMarks&)>& fits = {});
