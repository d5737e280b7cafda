/*
 * Converts values to and from logarithmic positions, rounds ranges out to whole decades and picks
 * the ticks of a logarithmic axis. All decade arithmetic rests on one table of powers, built on
 * first use, so ticks and range ends compare exactly with data values. LogarithmicTicks finds the
 * powers inside the range, then tries ever wider strides until the labels fit.
 */
#include "log_axis.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Read from their decimal texts, so that each is the double nearest its power: std::pow need
// not be, and a tick at 1e23 must be the value that "1e23" in a file reads as.
const std::array<double, kHighestDecade - kLowestDecade + 1>& Powers()
{
    static const auto powers = [] {
        std::array<double, kHighestDecade - kLowestDecade + 1> table{};
        for (int p = kLowestDecade; p <= kHighestDecade; ++p) {
            const std::string text = "1e" + std::to_string(p);
            std::from_chars(text.data(), text.data() + text.size(), table[std::size_t(p - kLowestDecade)]);
        }
        return table;
    }();
    return powers;
}

// Strides between labelled powers of ten tried, after every one.
constexpr int kStrides[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

TickMarks PowersEvery(int stride, int first, int last)
{
    TickMarks marks;
    marks.step = stride;
    int p = first;
    // Starts at a multiple of the stride, not at first, so labels keep their powers as the range
    // moves: from -7 with stride 5 the first is -5.
    while (p % stride != 0)
        ++p;
    for (; p <= last; p += stride) {
        marks.values.push_back(PowerOfTen(p));
        marks.labels.push_back(TickLabel(PowerOfTen(p), PowerOfTen(p)));
    }
    return marks;
}

std::vector<double> MinorTicks(const TAxisRange& range, int first, int last)
{
    std::vector<double> minor;
    // Starts one decade early, since the range may begin between powers: 30 to 2000 has first 2,
    // yet 30 to 90 belong to power 1.
    for (int p = std::max(kLowestDecade, first - 1); p <= last; ++p)
        for (int m = 2; m <= 9; ++m)
            if (const double value = m * PowerOfTen(p); value >= range.Minimum && value <= range.Maximum)
                minor.push_back(value);
    return minor;
}

}  // namespace

double PowerOfTen(int power)
{
    return Powers()[std::size_t(std::clamp(power, kLowestDecade, kHighestDecade) - kLowestDecade)];
}

int DecadeOf(double value)
{
    // The logarithm is rounded and may land one decade off beside a power, so the loops correct it
    // against the table. The value must be positive.
    int p = std::clamp(static_cast<int>(std::floor(std::log10(value))), kLowestDecade, kHighestDecade);
    while (p > kLowestDecade && PowerOfTen(p) > value)
        --p;
    while (p < kHighestDecade && PowerOfTen(p + 1) <= value)
        ++p;
    return p;
}

double AxisValue(double position, bool logarithmic)
{
    return logarithmic ? std::pow(10.0, position) : position;
}

TAxisRange AxisPositions(const TAxisRange& range, bool logarithmic)
{
    return {AxisPosition(range.Minimum, logarithmic), AxisPosition(range.Maximum, logarithmic)};
}

TAxisRange AxisValues(const TAxisRange& positions, bool logarithmic)
{
    return {AxisValue(positions.Minimum, logarithmic), AxisValue(positions.Maximum, logarithmic)};
}

bool IsDrawableLogarithmic(const TAxisRange& range)
{
    // A NaN at either end fails these comparisons.
    return range.Minimum > 0 && range.Maximum <= DBL_MAX &&
           range.Maximum - range.Minimum >= range.Maximum * 2e-13;
}

TAxisRange DecadeRange(const TAxisRange& range)
{
    int low = DecadeOf(range.Minimum);
    int high = DecadeOf(range.Maximum);
    if (PowerOfTen(high) < range.Maximum)
        ++high;
    // 100 to 100 gives 2 and 2, widened to 10 to 1000; 30 to 2000 already became 1 and 4.
    if (low == high) {
        low = std::max(kLowestDecade, low - 1);
        high = std::min(kHighestDecade, high + 1);
    }
    // Past the highest power a double holds, the range ends at the largest double; below the
    // lowest, at the value itself.
    const double top = range.Maximum > PowerOfTen(kHighestDecade) ? DBL_MAX : PowerOfTen(high);
    return {std::min(PowerOfTen(low), range.Minimum), top};
}

LogTickMarks LogarithmicTicks(const TAxisRange& range, int maxIntervals,
                              const std::function<bool(const TickMarks&)>& fits)
{
    if (!IsDrawableLogarithmic(range))
        return {};
    int first = DecadeOf(range.Minimum);
    if (PowerOfTen(first) < range.Minimum)
        ++first;
    const int last = DecadeOf(range.Maximum);
    if (last - first < 1)
        return {MakeTickMarks(range, TickStep(range, maxIntervals)), {}};
    for (int stride : kStrides) {
        if ((last - first) / stride > std::max(1, maxIntervals))
            continue;
        TickMarks marks = PowersEvery(stride, first, last);
        // The widest stride is taken even if fits refuses it, so the search ends with marks.
        if (fits && !fits(marks) && stride != kStrides[std::size(kStrides) - 1])
            continue;
        return {std::move(marks), stride == 1 ? MinorTicks(range, first, last) : std::vector<double>{}};
    }
    return {};
}
