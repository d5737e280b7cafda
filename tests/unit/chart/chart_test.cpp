/*
 * Checks a chart's series list, ownership, legend and ranges through its public calls, without
 * drawing. A series is attached with SetParentChart, which is separate from ownership: the
 * component passed to its constructor destroys it, attached or not. LoggedSeries records
 * destructions so that their order can be compared, and the legend and range rules run as tables
 * of named cases. Where automatic ranges are compared with expected values, Prepare is called
 * after the points are added.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chart.h"
#include "sysutils.h"

namespace {

// A series that writes its number into a log when it is destroyed.
class LoggedSeries : public TLineSeries {
public:
    LoggedSeries(TComponent* owner, std::vector<int>& log, int number)
        : TLineSeries(owner), log_(log), number_(number)
    {
    }
    ~LoggedSeries() override { log_.push_back(number_); }

private:
    // A reference, so the vector must still exist when the series is destroyed.
    std::vector<int>& log_;
    int number_;
};

TEST(Chart, HasTheLayoutDefaults)
{
    TChart chart(nullptr);
    EXPECT_EQ(chart.Title(), "TChart");
    EXPECT_FALSE(chart.View3D());
    EXPECT_EQ(chart.BackWallStyle(), bsClear);
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_FALSE(chart.AutomaticRanges());
    EXPECT_FALSE(chart.VisibleRanges());
}

TEST(Chart, PositionsOutsideTheListRaiseListErrorWithThePosition)
{
    TChart chart(nullptr);
    TComponent owner(nullptr);
    for (int i = 0; i < 3; ++i)
        (new TLineSeries(&owner))->SetParentChart(&chart);
    // 3 is the first position past the end. The last value is the smallest int, written as a
    // subtraction because 2147483648 does not fit an int.
    for (int index : {-1, 3, 4, 1000, -2147483647 - 1}) {
        try {
            chart.Series(index);
            ADD_FAILURE() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    TChart empty(nullptr);
    EXPECT_THROW(empty.Series(0), EListError);
}

TEST(Chart, AttachAppendsAndSetParentChartNullDetaches)
{
    TChart chart(nullptr);
    TLineSeries a(nullptr), b(nullptr), c(nullptr);
    a.SetParentChart(&chart);
    b.SetParentChart(&chart);
    c.SetParentChart(&chart);
    b.SetParentChart(nullptr);
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(chart.Series(0), &a);
    EXPECT_EQ(chart.Series(1), &c);
    EXPECT_EQ(b.ParentChart(), nullptr);
    EXPECT_EQ(b.SeriesColor(), clGreen) << "keeps the colour it was given";
    // A series attached again goes to the end, not back to its old position 1.
    b.SetParentChart(&chart);
    EXPECT_EQ(chart.Series(2), &b);
}

TEST(Chart, FreeAllSeriesDestroysFromPositionZeroUntilEmpty)
{
    TChart chart(nullptr);
    TComponent owner(nullptr);
    std::vector<int> destroyed;
    for (int i = 0; i < 4; ++i)
        (new LoggedSeries(&owner, destroyed, i))->SetParentChart(&chart);
    chart.FreeAllSeries();
    // The order of the log shows that the series go from the front; freeing from the back would
    // give 3, 2, 1, 0.
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_EQ(owner.ComponentCount(), 0) << "the owner no longer holds them";
}

TEST(Chart, DeletingASeriesTakesItOffItsChart)
{
    TChart chart(nullptr);
    TLineSeries kept(nullptr);
    kept.SetParentChart(&chart);
    auto* gone = new TLineSeries(nullptr);
    gone->SetParentChart(&chart);
    delete gone;
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0), &kept);
}

TEST(Chart, SeriesOutliveTheirChartDetached)
{
    TComponent form(nullptr);
    auto* chart = new TChart(&form);
    auto* series = new TLineSeries(&form);
    series->SetParentChart(chart);
    series->AddXY(1, 2);
    // The chart goes before the form that owns it, so the form must no longer hold it when it
    // destroys its components.
    delete chart;
    EXPECT_EQ(series->ParentChart(), nullptr);
    series->SetActive(false);
    // The form destroys the series last; taking it off a chart must not touch the dead one.
}

TEST(Chart, SeriesOwnedByTheChartGoWithIt)
{
    std::vector<int> destroyed;
    {
        // The block ends the chart's life before the log is checked, and the log, declared
        // outside, outlives the series.
        TChart chart(nullptr);
        (new LoggedSeries(&chart, destroyed, 7))->SetParentChart(&chart);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{7}));
}

// One row of the legend table: active has an entry per series and sets how many are made, while
// titles may be shorter and leaves the remaining series without a title.
struct LegendCase {
    const char* name;
    std::vector<bool> active;
    std::vector<std::string> titles;
    std::vector<std::string> expected;
};

void PrintTo(const LegendCase& c, std::ostream* out)
{
    *out << c.name;
}

class Legend : public ::testing::TestWithParam<LegendCase> {};

TEST_P(Legend, NumbersTheActiveSeriesFromZero)
{
    const LegendCase& c = GetParam();
    TChart chart(nullptr);
    TComponent owner(nullptr);
    for (std::size_t i = 0; i < c.active.size(); ++i) {
        auto* series = new TLineSeries(&owner);
        series->SetParentChart(&chart);
        series->SetActive(c.active[i]);
        if (i < c.titles.size())
            series->SetTitle(c.titles[i]);
    }
    std::vector<std::string> texts;
    for (const TLegendEntry& entry : chart.LegendEntries()) {
        texts.push_back(entry.Text);
        EXPECT_EQ(entry.Color, entry.Series->SeriesColor());
        EXPECT_TRUE(entry.Series->Active());
    }
    EXPECT_EQ(texts, c.expected);
}

// Numbers count the active series, titled or not. In MiddleHidden the third series becomes "Series
// 1". In the case with titles the empty one falls back to "Series 0", and "s2.dat" uses up number
// 1, so the last is "Series 2".
INSTANTIATE_TEST_SUITE_P(
    Cases, Legend,
    ::testing::Values(LegendCase{"AllShown", {true, true, true}, {}, {"Series 0", "Series 1", "Series 2"}},
                      LegendCase{"FirstHidden", {false, true, true}, {}, {"Series 0", "Series 1"}},
                      LegendCase{"MiddleHidden", {true, false, true}, {}, {"Series 0", "Series 1"}},
                      LegendCase{"AllHidden", {false, false}, {}, {}},
                      LegendCase{"TitlesShowAsThey", {true, true, true}, {"", "s2.dat"}, {"Series 0", "s2.dat", "Series 2"}},
                      LegendCase{"None", {}, {}, {}}));

TEST(Chart, LegendLeavesOutASeriesNotShownInIt)
{
    TChart chart(nullptr);
    TLineSeries a(nullptr), b(nullptr);
    a.SetParentChart(&chart);
    b.SetParentChart(&chart);
    // Unlike an inactive series, one left out of the legend still uses up its number, so b stays
    // "Series 1".
    a.SetShowInLegend(false);
    ASSERT_EQ(chart.LegendEntries().size(), 1u);
    EXPECT_EQ(chart.LegendEntries()[0].Text, "Series 1");
}

// One row of the range table. active is indexed by series position without a check, so it needs an
// entry for each series; expected is empty when no active series has points.
struct RangeCase {
    const char* name;
    std::vector<std::vector<std::pair<double, double>>> series;
    std::vector<bool> active;
    std::optional<TChartRanges> expected;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class AutomaticRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AutomaticRanges, SpanTheActiveSeries)
{
    const RangeCase& c = GetParam();
    TChart chart(nullptr);
    TComponent owner(nullptr);
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        auto* series = new TLineSeries(&owner);
        series->SetParentChart(&chart);
        for (auto [x, y] : c.series[i])
            series->AddXY(x, y);
        series->SetActive(c.active[i]);
    }
    chart.Prepare();
    EXPECT_EQ(chart.AutomaticRanges(), c.expected);
}

// Two spans both series: X from -4 to 3 and Y from -2 to 20. A lone point at (10, 0) has no span,
// so it is widened by 1 on both sides to 9..11 and -1..1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticRanges,
    ::testing::Values(
        RangeCase{"One", {{{1, 5}, {3, -2}, {2, 9}}}, {true}, TChartRanges{{1, 3}, {-2, 9}}},
        RangeCase{"Two", {{{1, 5}, {3, -2}}, {{-4, 0}, {0, 20}}}, {true, true}, TChartRanges{{-4, 3}, {-2, 20}}},
        RangeCase{"HiddenIgnored", {{{1, 5}, {3, -2}}, {{-4, 0}, {0, 20}}}, {true, false}, TChartRanges{{1, 3}, {-2, 5}}},
        RangeCase{"AllHidden", {{{1, 5}}, {{2, 6}}}, {false, false}, std::nullopt},
        RangeCase{"EmptySeriesIgnored", {{}, {{2, 6}, {4, 8}}}, {true, true}, TChartRanges{{2, 4}, {6, 8}}},
        RangeCase{"NoPoints", {{}, {}}, {true, true}, std::nullopt},
        RangeCase{"OnePointWidened", {{{10, 0}}}, {true}, TChartRanges{{9, 11}, {-1, 1}}},
        RangeCase{"OutOfOrderInput", {{{5, 1}, {-5, 2}, {0, 3}}}, {true}, TChartRanges{{-5, 5}, {1, 3}}}));

TEST(Chart, ZoomScrollAndUndoChangeTheVisibleRanges)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    series.AddXY(0, 0);
    series.AddXY(100, 50);
    const TChartRanges automatic{{0, 100}, {0, 50}};
    chart.Prepare();
    EXPECT_EQ(chart.VisibleRanges(), automatic);

    chart.ZoomTo({{10, 20}, {5, 15}});
    EXPECT_TRUE(chart.Zoomed());
    EXPECT_EQ(chart.VisibleRanges(), (TChartRanges{{10, 20}, {5, 15}}));
    // Offsets are in axis units and move both ends alike: X 10..20 plus 5 is 15..25, Y 5..15 minus
    // 5 is 0..10.
    chart.ScrollBy(5, -5);
    EXPECT_EQ(chart.VisibleRanges(), (TChartRanges{{15, 25}, {0, 10}}));
    series.AddXY(200, 70);
    chart.Prepare();
    EXPECT_EQ(chart.VisibleRanges(), (TChartRanges{{15, 25}, {0, 10}})) << "new points leave the zoom alone";
    // Without the zoom the ranges follow the data again, including the point at (200, 70) added
    // while zoomed.
    chart.UndoZoom();
    EXPECT_FALSE(chart.Zoomed());
    EXPECT_EQ(chart.VisibleRanges(), (TChartRanges{{0, 200}, {0, 70}}));
}

TEST(Chart, AChartEmptiedOfSeriesForgetsItsZoom)
{
    TChart chart(nullptr);
    TComponent owner(nullptr);
    auto* series = new TLineSeries(&owner);
    series->SetParentChart(&chart);
    series->AddXY(0, 0);
    series->AddXY(1, 1);
    chart.ZoomTo({{0.2, 0.4}, {0.2, 0.4}});
    chart.FreeAllSeries();
    EXPECT_FALSE(chart.Zoomed());
}

TEST(Chart, ScrollAndWheelZoomNeedSomethingShown)
{
    // With no series there are no visible ranges to move or scale, so both calls must leave the
    // chart unzoomed.
    TChart chart(nullptr);
    chart.ScrollBy(1, 1);
    chart.ZoomAbout(0.5, 0, 0);
    EXPECT_FALSE(chart.Zoomed());
}

}  // namespace
