#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chart.h"
#include "nearest_point.h"
#include "point.h"
#include "scale.h"

// A point of a series on the chart, read out to the user.
struct ChartPoint {
    // Position of the series among the chart's series, and of the point among the points the
    // chart's axes show of it (see TChart::ShownPoints).
    int series = 0;
    std::int64_t index = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// The point of the chart's active series nearest to the query's position (see FindNearestPoint);
// none when no point lies near enough.
std::optional<ChartPoint> NearestChartPoint(const TChart& chart, const Scale& x, const Scale& y,
                                            const PointQuery& query);

// The text of the fewest significant digits that reads back as the same double, in the shorter of
// the plain form, with the regional decimal separator, and the exponent form of those digits as
// an integer ("25e-4", "1e23"); the plain one where the two are as long.
std::string ShortestNumberText(double value);

// A point's X and Y.
Point ChartPointValues(const TChart& chart, const ChartPoint& point);

// What the readout says about a point: the series as the legend names it, X and Y, as in
// "Series 1: X = 2.5; Y = -0.125"; with a pinned point, also the differences from it to the
// point, as in "; dX = 1.5; dY = -2".
std::string ReadoutText(const TChart& chart, const ChartPoint& point,
                        const std::optional<ChartPoint>& pinned = std::nullopt);
// The point's X and Y as the readout shows them, separated by a tab, as two cells of a
// spreadsheet: "2.5\t-0.125".
std::string ReadoutValuesText(const TChart& chart, const ChartPoint& point);
