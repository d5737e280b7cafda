#include "ticks.h"

#include <charconv>
#include <cmath>

#include "sysutils.h"

namespace {

// More would not be readable on any screen; the cap also keeps a pathological range cheap.
constexpr double kMostTicks = 1000;

}  // namespace

double NiceStep(double span, int maxIntervals)
{
    const double raw = span / std::max(1, maxIntervals);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw * (1 - 1e-12))
            return m * magnitude;
    return 10 * magnitude;
}

double NextNiceStep(double step)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = std::round(step / magnitude);
    return (m < 2 ? 2 : m < 5 ? 5 : 10) * magnitude;
}

std::vector<double> Ticks(const TAxisRange& range, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(range.Minimum) || !std::isfinite(range.Maximum))
        return ticks;
    const double first = std::ceil(range.Minimum / step - 1e-9);
    const double last = std::floor(range.Maximum / step + 1e-9);
    if (!(last - first < kMostTicks))
        return ticks;
    // Each tick is an integer times step, so ticks at zero are exactly zero and no error
    // accumulates along the axis.
    for (double k = first; k <= last; ++k)
        ticks.push_back(k * step);
    return ticks;
}

std::string TickLabel(double value, double step)
{
    if (value == 0)
        value = 0;  // no "-0" for the tick at zero
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    char text[400];
    std::to_chars_result written;
    if (std::fabs(value) >= 1e15 || decimals > 9) {
        const int digits = std::max(0, static_cast<int>(std::floor(std::log10(std::fabs(value)) + 1e-9) -
                                                       std::floor(std::log10(step) + 1e-9)));
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                value == 0 ? 0 : std::min(digits, 16));
    } else {
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    }
    std::string label(text, written.ptr);
    for (char& c : label)
        if (c == '.')
            c = FormatSettings.DecimalSeparator;
    return label;
}
