/*
 * Lays out and draws charts with many, empty or hidden series and checks their legends. The layout
 * says where each entry should be, and the picture rendered at the same size is then searched at
 * that very place for the series' colour, so the layout and the drawing must agree. The
 * parameterized test varies the number of series and the room for them, and the other varies which
 * series have points and which are shown.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "count_pixels.h"

namespace {

struct LegendCase {
    int series;
    QSize size;
    // Whether every entry fits, or the last line counts those left out.
    bool allShown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LegendCase to name the case in messages.
void PrintTo(const LegendCase& c, std::ostream* out)
{
    *out << c.series << " series at " << c.size.width() << "x" << c.size.height();
}

class Legend : public ::testing::TestWithParam<LegendCase> {
protected:
    void SetUp() override
    {
        for (int i = 0; i < GetParam().series; ++i) {
            series_.push_back(std::make_unique<TLineSeries>(nullptr));
            series_.back()->SetParentChart(&chart_);
            series_.back()->AddXY(0, i);
            series_.back()->AddXY(1, i + 1);
        }
    }

    TChart chart_{nullptr};
    // Held by pointer so that each series keeps its address as the vector grows, and declared
    // after the chart so that the series are destroyed before it.
    std::vector<std::unique_ptr<TLineSeries>> series_;
};

// Whole entries, none over another, inside the legend, which lies inside the chart; each drawn
// with its sample in its series' colour, in order down each column.
TEST_P(Legend, ShowsEveryEntryWholeInColumnsOrCountsThoseLeftOut)
{
    const LegendCase& c = GetParam();
    const QFontMetrics metrics(QApplication::font());
    const ChartLayout layout = LayOutChart(chart_, c.size, metrics);
    const int shown = static_cast<int>(layout.legendEntries.size());
    // Each series is either listed or counted as left out, so none may vanish from the total.
    EXPECT_EQ(shown + layout.legendLeftOut, c.series);
    EXPECT_EQ(layout.legendLeftOut == 0, c.allShown);
    EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(layout.legend));
    EXPECT_LE(layout.legend.width(), c.size.width() * 2 / 3) << "the plot keeps a third of the chart";
    const QImage image = RenderChart(chart_, c.size);
    // When entries are left out, the line that counts them takes one more place after the last
    // entry, and it must fit and keep clear like the others.
    const std::size_t places = layout.legendEntries.size() + (layout.legendLeftOut > 0);
    for (std::size_t i = 0; i < places; ++i) {
        const QRect place = layout.legendEntryRect(i, metrics.height());
        EXPECT_TRUE(layout.legend.contains(place)) << i;
        if (i > 0) {
            const QRect before = layout.legendEntryRect(i - 1, metrics.height());
            // The padding at the right of each place is trimmed before comparing, so neighbouring
            // columns may share that padding but nothing more.
            EXPECT_FALSE(place.adjusted(0, 0, -layout::kLegendPadding, 0)
                             .intersects(before.adjusted(0, 0, -layout::kLegendPadding, 0)))
                << i;
        }
        // The line that counts the rest has no series and no sample to check.
        if (i < layout.legendEntries.size()) {
            EXPECT_EQ(layout.legendEntries[i].Series, series_[i].get()) << i;
            // A strip one pixel high through the middle of the entry: every pixel of it must have
            // the series' colour, so a sample that is broken, shifted or covered fails.
            const QRect sample(place.left() + layout::kLegendPadding, place.top() + place.height() / 2,
                               layout::kLegendSample, 1);
            EXPECT_EQ(CountPixels(image, Rgb(series_[i]->SeriesColor()), sample), layout::kLegendSample) << i;
        }
    }
}

// 40 series come at three sizes, so that only the room differs: they all fit at 641x305 but not at
// 400x250 or 200x120.
const LegendCase kCases[] = {
    {3, {641, 305}, true},
    {17, {641, 305}, true},
    {40, {641, 305}, true},
    {40, {400, 250}, false},
    {300, {641, 305}, false},
    {40, {200, 120}, false},
};

INSTANTIATE_TEST_SUITE_P(Series, Legend, ::testing::ValuesIn(kCases));

// A shown series is listed, with its sample, whether or not it has points; a hidden one is not.
TEST(LegendEntries, ListEveryShownSeriesWithOrWithoutPoints)
{
    // The points and active lists run in parallel, one element for each series, and must be
    // equally long.
    struct Row {
        const char* name;
        std::vector<int> points;   // of each series
        std::vector<bool> active;  // of each series
        std::vector<int> listed;   // positions of the series the legend lists
    };
    const Row rows[] = {
        {"the only series, empty", {0}, {true}, {0}},
        {"empty before one with points", {0, 3}, {true, true}, {0, 1}},
        {"empty after one with points", {3, 0}, {true, true}, {0, 1}},
        {"empty shown, the one with points hidden", {3, 0}, {false, true}, {1}},
        {"empty and hidden", {0, 3}, {false, true}, {1}},
        {"every series empty, one hidden", {0, 0, 0}, {true, false, true}, {0, 2}},
    };
    const QFontMetrics metrics(QApplication::font());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TChart chart(nullptr);
        std::vector<std::unique_ptr<TLineSeries>> series;
        for (std::size_t i = 0; i < row.points.size(); ++i) {
            series.push_back(std::make_unique<TLineSeries>(nullptr));
            series.back()->SetParentChart(&chart);
            // A count of 0 adds nothing and leaves the series empty.
            for (int p = 0; p < row.points[i]; ++p)
                series.back()->AddXY(p, p * p);
            series.back()->SetActive(row.active[i]);
        }
        const QSize size(641, 305);
        const ChartLayout layout = LayOutChart(chart, size, metrics);
        // Stops the test on a mismatch, as the loop below indexes the entries by the expected
        // count.
        ASSERT_EQ(layout.legendEntries.size(), row.listed.size());
        const QImage image = RenderChart(chart, size);
        for (std::size_t i = 0; i < row.listed.size(); ++i) {
            const TLineSeries& listed = *series[std::size_t(row.listed[i])];
            EXPECT_EQ(layout.legendEntries[i].Series, &listed) << i;
            // The number in the text is the place in the legend, not among the chart's series:
            // with series 0 hidden, series 1 is listed as "Series 0".
            EXPECT_EQ(layout.legendEntries[i].Text, "Series " + std::to_string(i)) << i;
            const QRect place = layout.legendEntryRect(i, metrics.height());
            const QRect sample(place.left() + layout::kLegendPadding, place.top() + place.height() / 2,
                               layout::kLegendSample, 1);
            EXPECT_EQ(CountPixels(image, Rgb(listed.SeriesColor()), sample), layout::kLegendSample) << i;
        }
        // QRect's right() is the last column inside it, so a strict comparison means that the two
        // share no column.
        EXPECT_LT(layout.plot.right(), layout.legend.left()) << "the plot keeps clear of the legend";
    }
}

}  // namespace
