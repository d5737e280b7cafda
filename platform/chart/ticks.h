#pragma once

#include <string>
#include <vector>

#include "chart_ranges.h"

// The smallest distance between ticks of 1, 2 or 5 times a power of ten that divides span into
// at most maxIntervals intervals.
double NiceStep(double span, int maxIntervals);
// The next larger of those distances (1 to 2, 2 to 5, 5 to 10).
double NextNiceStep(double step);
// The multiples of step within range, in ascending order.
std::vector<double> Ticks(const TAxisRange& range, double step);
// A tick's label with as many decimals as step needs, written with the user's decimal separator.
std::string TickLabel(double value, double step);
