#include "readout.h"

#include <charconv>
#include <vector>

#include "sysutils.h"

std::optional<ChartPoint> NearestChartPoint(const TChart& chart, const Scale& x, const Scale& y,
                                            const PointQuery& query)
{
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
    return ChartPoint{positions[found->series], static_cast<int>(found->index)};
}

std::string ShortestNumberText(double value)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    std::string number(text, written.ptr);
    for (char& c : number)
        if (c == '.')
            c = FormatSettings.DecimalSeparator;
    return number;
}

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
        text += "; dX = " + ShortestNumberText(x - fromX) + "; dY = " + ShortestNumberText(y - fromY);
    }
    return text;
}
