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
            points.push_back(&series.Points());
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

std::string ReadoutText(const TChart& chart, const ChartPoint& point)
{
    const TLineSeries& series = *chart.Series(point.series);
    return chart.LegendText(series) + ": X = " + ShortestNumberText(series.XValue(point.index)) +
           "; Y = " + ShortestNumberText(series.YValue(point.index));
}

std::string ReadoutValuesText(const TChart& chart, const ChartPoint& point)
{
    const TLineSeries& series = *chart.Series(point.series);
    return ShortestNumberText(series.XValue(point.index)) + '\t' + ShortestNumberText(series.YValue(point.index));
}
