#include "ticks.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "drawable_range.h"
#include "sysutils.h"

namespace {

// The largest tick distance of 1, 2 or 5 times a power of ten that a double holds.
constexpr double kLargestStep = 1e308;
// Larger steps FittingTicks tries after the first: up to a step about 1e10 times larger.
constexpr int kMostTries = 32;

// The floor of a positive finite value's decimal logarithm, as an int; values a billionth below
// a power of ten count as that power.
int DecimalExponent(double value)
{
    return static_cast<int>(std::floor(std::log10(value) + 1e-9));
}

// The exponent written as the readout writes it, with no "+" and no leading zeros: "3e20",
// "1.5e-11", not "3e+20", "1.5e-011".
void SimplifyExponent(std::string& label)
{
    const std::size_t e = label.find('e');
    if (e == std::string::npos)
        return;
    std::size_t digits = e + 1;
    if (label[digits] == '+')
        label.erase(digits, 1);
    else if (label[digits] == '-')
        ++digits;
    const std::size_t zeros = std::min(label.find_first_not_of('0', digits), label.size() - 1) - digits;
    label.erase(digits, zeros);
}

}  // namespace

double NiceStep(double span, int maxIntervals)
{
    const double raw = span / std::max(1, maxIntervals);
    if (!(raw > 0))
        return 0;
    if (!(raw <= kLargestStep))
        return kLargestStep;
    // Below 1e-323 no power of ten is a double: the step is then 1e-323 itself, two denormals.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    if (magnitude == 0)
        return 1e-323;
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw * (1 - 1e-12))
            return m * magnitude;
    return std::min(10 * magnitude, kLargestStep);
}

double NextNiceStep(double step)
{
    if (!(step > 0) || step >= kLargestStep)
        return step;
    const double magnitude = std::pow(10.0, DecimalExponent(step));
    const double m = std::round(step / magnitude);
    return std::min((m < 2 ? 2 : m < 5 ? 5 : 10) * magnitude, kLargestStep);
}

double TickStep(const TAxisRange& range, int maxIntervals)
{
    if (!std::isfinite(range.Minimum) || !std::isfinite(range.Maximum))
        return 0;
    const int intervals = std::clamp(maxIntervals, 1, static_cast<int>(kMostTicks) - 2);
    const double low = std::min(range.Minimum, range.Maximum);
    const double high = std::max(range.Minimum, range.Maximum);
    // Half of each end, so that a span beyond the largest double is divided as well.
    const double halfSpan = high / 2 - low / 2;
    const double step = halfSpan <= DBL_MAX / 2 ? NiceStep(2 * halfSpan, intervals)
                                                : NextNiceStep(NiceStep(halfSpan, intervals));
    const double least = kLeastStepUnits * UnitInTheLastPlace(std::max(std::fabs(low), std::fabs(high)));
    return std::max(step, NiceStep(least, 1));
}

std::vector<double> Ticks(const TAxisRange& range, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(range.Minimum) || !std::isfinite(range.Maximum))
        return ticks;
    // A tick a billionth of a step outside the range still counts, to absorb rounding; a step
    // wider than the span itself (labels that do not fit a narrow plot) narrows that to a
    // billionth of the span, or to the rounding of the ends, so no tick lands far off the plot.
    const double span = range.Maximum - range.Minimum;
    const double rounding = 4 * DBL_EPSILON * std::max(std::fabs(range.Minimum), std::fabs(range.Maximum)) / step;
    const double slack = span >= step ? 1e-9 : std::max(1e-9 * (span / step), rounding);
    const double first = std::ceil(range.Minimum / step - slack);
    const double last = std::floor(range.Maximum / step + slack);
    if (!(last - first < double(kMostTicks)) || last < first)
        return ticks;
    // Each tick is an integer times step, so ticks at zero are exactly zero and no error
    // accumulates along the axis. The integers are counted apart from the doubles they give:
    // beyond 2^53 adding one to a double changes nothing, and a tick that comes out on the one
    // before, or beyond the largest double, is left out. So is one that the rounding of a step
    // of a few units in the last place puts outside the range.
    const double low = range.Minimum - 1e-9 * step;
    const double high = range.Maximum + 1e-9 * step;
    const auto count = static_cast<long long>(last - first);
    for (long long i = 0; i <= count; ++i) {
        const double value = (first + double(i)) * step;
        if (std::isfinite(value) && value >= low && value <= high && (ticks.empty() || value > ticks.back()))
            ticks.push_back(value);
    }
    return ticks;
}

std::string TickLabel(double value, double step)
{
    if (value == 0)
        value = 0;  // no "-0" for the tick at zero
    char text[400];
    std::to_chars_result written;
    if (!std::isfinite(value) || !(step > 0) || !std::isfinite(step)) {
        written = std::to_chars(text, text + sizeof text, value);
    } else if (const int decimals = std::max(0, -DecimalExponent(step)); std::fabs(value) >= 1e15 || decimals > 9) {
        const int digits = value == 0 ? 0 : std::max(0, DecimalExponent(std::fabs(value)) - DecimalExponent(step));
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, std::min(digits, 16));
    } else {
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    }
    std::string label(text, written.ptr);
    SimplifyExponent(label);
    for (char& c : label)
        if (c == '.')
            c = FormatSettings.DecimalSeparator;
    return label;
}

TickMarks MakeTickMarks(const TAxisRange& range, double step)
{
    TickMarks marks{step, {}, {}};
    for (double value : Ticks(range, step)) {
        std::string label = TickLabel(value, step);
        if (!marks.labels.empty() && label == marks.labels.back())
            continue;
        marks.values.push_back(value);
        marks.labels.push_back(std::move(label));
    }
    return marks;
}

TickMarks FittingTicks(const TAxisRange& range, int maxIntervals, const std::function<bool(const TickMarks&)>& fits)
{
    TickMarks marks = MakeTickMarks(range, TickStep(range, maxIntervals));
    for (int tries = 0; tries < kMostTries && !fits(marks); ++tries) {
        const double next = NextNiceStep(marks.step);
        if (next == marks.step)
            break;
        marks = MakeTickMarks(range, next);
    }
    return marks;
}
