#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "chart_ranges.h"

// The ticks of an axis, as plain functions of doubles: no drawing and no display, so that any
// range, step and length can be tried on them. Every range of finite doubles gives at most
// kMostTicks ticks, at finite places inside it (give or take a billionth of a step), in ascending
// order, each with a label of its own.

// More would not be readable on any screen; the bound also keeps the work of any range small.
inline constexpr std::size_t kMostTicks = 256;
// Ticks are never closer than this many units in the last place of the range's larger end, so
// that neighbouring ticks are distinct doubles whose labels differ, and an axis of a few such
// units still has ticks to read.
inline constexpr double kLeastStepUnits = 1;

// The ticks of one axis with their labels.
struct TickMarks {
    double step = 0;
    std::vector<double> values;
    std::vector<std::string> labels;
};

// The smallest distance between ticks of 1, 2 or 5 times a power of ten that divides span into
// at most maxIntervals intervals; never more than 1e308, the largest such distance a double holds.
double NiceStep(double span, int maxIntervals);
// The next larger of those distances (1 to 2, 2 to 5, 5 to 10), or step itself at the largest.
double NextNiceStep(double step);
// The distance between ticks for range divided into at most maxIntervals intervals (at most
// kMostTicks - 2 of them): NiceStep of its span, but no closer than the doubles there tell apart.
// A span beyond the largest double is divided all the same. Zero when range is not finite.
double TickStep(const TAxisRange& range, int maxIntervals);
// The multiples of step within range, in ascending order; none when there would be more than
// kMostTicks of them.
std::vector<double> Ticks(const TAxisRange& range, double step);
// A tick's label with as many decimals as step needs, written with the user's decimal separator.
std::string TickLabel(double value, double step);
// The ticks of range at step with their labels; a tick whose label would repeat the one before
// is left out.
TickMarks MakeTickMarks(const TAxisRange& range, double step);
// The ticks of range at TickStep(range, maxIntervals), or at the next larger steps until fits
// accepts them (a few dozen tries at most).
TickMarks FittingTicks(const TAxisRange& range, int maxIntervals, const std::function<bool(const TickMarks&)>& fits);
