/*
 * Finds the chart point nearest a query and turns points into text for the readout. A ChartPoint
 * holds only a series position and an index, so its values are looked up again in the chart's
 * shown points each time text is made. Numbers are written as the shortest digits that read back
 * as the same double, in plain or exponent form, whichever is shorter.
 */
#include "readout.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "sysutils.h"

std::optional<ChartPoint> NearestChartPoint(const TChart& chart, const Scale& x, const Scale& y,
                                            const PointQuery& query)
{
    // Runs parallel to points: inactive and empty series are left out, so the position found in
    // points must be mapped back to the chart's. With series 0 hidden, a find in entry 0 means
    // series 1.
    std::vector<int> positions;
    std::vector<const SeriesPoints*> points;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const TLineSeries& series = *chart.Series(i);
        if (series.Active() && series.Count() > 0) {
            positions.push_back(i);
            points.push_back(&chart.ShownPoints(series));
        }
    }
    const std::optional<NearestPoint> found = FindNearestPoint(points, x, y, query);
    if (!found)
        return std::nullopt;
    return ChartPoint{positions[found->series], static_cast<std::int64_t>(found->index)};
}

namespace {

// The fewest significant digits that read back as value's magnitude, as an integer, and the
// power of ten that scales them: 2.5 is 25 and -1.
struct ShortestDigits {
    std::string digits;
    int exponent = 0;
};

// The magnitude must be finite and not negative, as ShortestNumberText ensures: the parsing relies
// on an 'e' being there and on no sign in front.
ShortestDigits ShortestDigitsOf(double magnitude)
{
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    const std::string_view scientific(text, written.ptr);
    const std::size_t e = scientific.find('e');
    ShortestDigits shortest;
    for (char c : scientific.substr(0, e))
        if (c != '.')
            shortest.digits += c;
    // from_chars does not accept a leading '+', so it is stepped over.
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), written.ptr, shortest.exponent);
    // Dropping the point scales the digits up by one power of ten for each digit after the first:
    // 2.5e+03 gives "25" and 3 - 1 = 2.
    shortest.exponent -= static_cast<int>(shortest.digits.size()) - 1;
    return shortest;
}

// The digits written out with no exponent: "2500", "2.5", "0.025".
std::string PlainForm(const ShortestDigits& shortest)
{
    const int length = static_cast<int>(shortest.digits.size());
    if (shortest.exponent >= 0)
        return shortest.digits + std::string(static_cast<std::size_t>(shortest.exponent), '0');
    // How many digits stand before the separator: "25" with -1 gives 1, so "2.5"; with -3 it gives
    // -1, so one zero follows the separator, "0.025".
    const int point = length + shortest.exponent;
    if (point > 0)
        return shortest.digits.substr(0, static_cast<std::size_t>(point)) + FormatSettings.DecimalSeparator +
               shortest.digits.substr(static_cast<std::size_t>(point));
    return std::string("0") + FormatSettings.DecimalSeparator + std::string(static_cast<std::size_t>(-point), '0') +
           shortest.digits;
}

// The digits as an integer with an exponent, as the number grammar reads it most simply:
// "25e2", "25e-4".
std::string ExponentForm(const ShortestDigits& shortest)
{
    return shortest.digits + 'e' + std::to_string(shortest.exponent);
}

}  // namespace

// The sign is taken from the sign bit, so negative zero reads "-0". On equal length the plain form
// wins: 2500 stays "2500", while 25000 becomes "25e3".
std::string ShortestNumberText(double value)
{
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return sign + "0";
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : sign + "inf";
    const ShortestDigits shortest = ShortestDigitsOf(std::fabs(value));
    const std::string plain = PlainForm(shortest);
    const std::string exponent = ExponentForm(shortest);
    return sign + (exponent.size() < plain.size() ? exponent : plain);
}

// The point must name a series of the chart and an index within its shown points, the same list
// NearestChartPoint searches; neither is checked here.
Point ChartPointValues(const TChart& chart, const ChartPoint& point)
{
    const SeriesPoints& points = chart.ShownPoints(*chart.Series(point.series));
    const auto i = static_cast<std::size_t>(point.index);
    return {points.x()[i], points.y()[i]};
}

std::string ReadoutText(const TChart& chart, const ChartPoint& point, const std::optional<ChartPoint>& pinned)
{
    const auto [x, y] = ChartPointValues(chart, point);
    std::string text = chart.LegendText(*chart.Series(point.series)) + ": X = " + ShortestNumberText(x) +
                       "; Y = " + ShortestNumberText(y);
    if (pinned) {
        const auto [fromX, fromY] = ChartPointValues(chart, *pinned);
        // Differences run from the pinned point to this one: pinned at X = 2 and read at X = 5, dX
        // is 3.
        text += "; dX = " + ShortestNumberText(x - fromX) + "; dY = " + ShortestNumberText(y - fromY);
    }
    return text;
}

std::string ReadoutValuesText(const TChart& chart, const ChartPoint& point)
{
    const auto [x, y] = ChartPointValues(chart, point);
    return ShortestNumberText(x) + '\t' + ShortestNumberText(y);
}
