/*
 * Checks logarithmic axes on a whole chart: which points are left out, what the automatic ranges
 * become, and what survives a change of axes or of series, along with the readout's differences
 * between two points. Series are attached to a chart and filled, then the chart is asked for its
 * shown points, ranges or text.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart.h"
#include "readout.h"
#include "decimal_separator.h"

namespace {

// Points on either side of zero on both axes, one of them out of X order.
void AddMixedPoints(TLineSeries& series)
{
    for (const auto [x, y] : {Point{-1, 5}, Point{0, 1}, Point{1, -2}, Point{2, 0}, Point{30, 0.5}, Point{3, 200}})
        series.AddXY(x, y);
}

TEST(LogarithmicChart, LeavesOutThePointsWithNoPlaceAndCountsThem)
{
    struct Row {
        LogAxes log;
        std::size_t leftOut;
        TChartRanges ranges;
    };
    // Logarithmic X drops the points at X -1 and 0, logarithmic Y those at Y -2 and 0, and no
    // point fails both, so the counts add up to 4. Ranges come from the points that remain: with
    // both logarithmic, X 3..30 widens to 1..100 and Y 0.5..200 to 0.1..1000.
    const Row rows[] = {
        {{false, false}, 0, {{-1, 30}, {-2, 200}}},
        {{true, false}, 2, {{1, 100}, {-2, 200}}},
        {{false, true}, 2, {{-1, 30}, {0.1, 1000}}},
        {{true, true}, 4, {{1, 100}, {0.1, 1000}}},
    };
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    AddMixedPoints(series);
    for (const Row& row : rows) {
        chart.SetLogarithmic(row.log);
        chart.Prepare();
        EXPECT_EQ(chart.LeftOutPoints(), row.leftOut) << row.log.x << row.log.y;
        EXPECT_EQ(chart.AutomaticRanges(), row.ranges) << row.log.x << row.log.y;
        EXPECT_EQ(chart.ShownPoints(series).size(), 6 - row.leftOut);
    }
    chart.SetLogarithmic({});
    EXPECT_EQ(&chart.ShownPoints(series), &series.Points()) << "linear axes show the series' own points";
    series.SetActive(false);
    EXPECT_EQ(chart.LeftOutPoints(), 0u) << "a hidden series leaves out nothing";
}

TEST(LogarithmicChart, ShowsThePointsWithAPlaceInOrderOnceThePointsArePrepared)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    series.AddXY(3, 30);
    series.AddXY(-1, 10);
    series.AddXY(2, 20);
    chart.SetLogarithmic({true, false});
    // Read without chart.Prepare() after points added out of order: the result must already be
    // sorted, X 2 before 3.
    const SeriesPoints& shown = chart.ShownPoints(series);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.x()[0], 2);
    EXPECT_EQ(shown.y()[1], 30);
    series.AddXY(4, 40);
    chart.Prepare();
    EXPECT_EQ(chart.ShownPoints(series).size(), 3u);
}

TEST(LogarithmicChart, TheAxesOutliveFreeAllAndAChangeShowsTheAutomaticRanges)
{
    TChart chart(nullptr);
    TComponent owner(nullptr);
    auto* series = new TLineSeries(&owner);
    series->SetParentChart(&chart);
    AddMixedPoints(*series);
    // Zoomed first, so that the change of axes has a zoom to drop.
    chart.ZoomTo({{1, 2}, {1, 2}});
    chart.SetLogarithmic({false, true});
    EXPECT_FALSE(chart.Zoomed());
    chart.FreeAllSeries();
    EXPECT_EQ(chart.Logarithmic(), (LogAxes{false, true}));
    auto* next = new TLineSeries(&owner);
    next->SetParentChart(&chart);
    next->AddXY(1, 0.002);
    next->AddXY(2, 0.3);
    chart.Prepare();
    // The new series' Y of 0.002..0.3 widens to whole decades only if the left axis is still
    // logarithmic.
    EXPECT_EQ(chart.AutomaticRanges()->Left, (TAxisRange{0.001, 1}));
}

TEST(ReadoutDifferences, AreTheShortestTextOfTheComputedDifferenceWithEitherSeparator)
{
    TChart chart(nullptr);
    TLineSeries a(nullptr);
    TLineSeries b(nullptr);
    a.SetParentChart(&chart);
    b.SetParentChart(&chart);
    a.AddXY(0.1, 1e-300);
    a.AddXY(0.3, 2.5);
    b.AddXY(1e20, -0.5);
    chart.Prepare();
    const ChartPoint first{0, 0};
    // The difference is the first point minus the reference, as doubles give it: 0.3 - 0.1 is not
    // quite 0.2, and 1e-300 vanishes beside 2.5.
    EXPECT_EQ(ReadoutText(chart, {0, 1}, first),
              "Series 0: X = 0.3; Y = 2.5; dX = 0.19999999999999998; dY = 2.5");
    EXPECT_EQ(ReadoutText(chart, first, first), "Series 0: X = 0.1; Y = 1e-300; dX = 0; dY = 0");
    const ScopedDecimalSeparator comma(',');
    EXPECT_EQ(ReadoutText(chart, {1, 0}, ChartPoint{0, 1}), "Series 1: X = 1e20; Y = -0,5; dX = 1e20; dY = -3");
}

}  // namespace
