/*
 * Checks the arithmetic behind a logarithmic axis without a chart: where ticks fall and how they
 * read, which decades a range widens to, how values map to pixels, and how zooming and scrolling
 * act. The tick and range tests walk tables of inputs and expected results. The zoom test carries
 * one state from step to step, so its order matters.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "decimal_separator.h"
#include "log_axis.h"
#include "scale.h"
#include "sysutils.h"
#include "zoom_pan.h"

namespace {

TEST(LogarithmicTicks, FallOnPowersOfTenLabelledAsTheLinearAxisLabelsThem)
{
    struct Row {
        TAxisRange range;
        // The room for major ticks: 8 decades in 4 intervals leave every second power, 600 decades
        // in 6 every hundredth.
        int intervals;
        std::vector<std::string> labels;
        // Minor ticks stand at 2 to 9 times a power of ten, 8 to a full decade. From 0.5 to 300
        // that is 0.5 to 0.9 (5), two full decades (16), then 200 and 300 (2).
        std::size_t minor;
    };
    const Row rows[] = {
        {{1, 1e6}, 10, {"1", "10", "100", "1000", "10000", "100000", "1000000"}, 6 * 8},
        {{0.01, 1000}, 10, {"0.01", "0.1", "1", "10", "100", "1000"}, 5 * 8},
        // Ends between powers: the minor ticks of the decades they cut into, inside the range.
        {{0.5, 300}, 10, {"1", "10", "100"}, 5 + 16 + 2},
        {{1e14, 1e17}, 10, {"100000000000000", "1e15", "1e16", "1e17"}, 3 * 8},
        {{1e-12, 1e-10}, 10, {"1e-12", "1e-11", "1e-10"}, 2 * 8},
        // Too many decades for the room: every second, every fifth power, always counted from 1,
        // and no minor ticks.
        {{1e-3, 1e5}, 4, {"0.01", "1", "100", "10000"}, 0},
        {{1e-10, 1e10}, 5, {"1e-10", "0.00001", "1", "100000", "10000000000"}, 0},
        {{1e-300, 1e300}, 6, {"1e-300", "1e-200", "1e-100", "1", "1e100", "1e200", "1e300"}, 0},
    };
    for (const Row& row : rows) {
        const LogTickMarks marks = LogarithmicTicks(row.range, row.intervals);
        EXPECT_EQ(marks.major.labels, row.labels) << row.range.Minimum << ".." << row.range.Maximum;
        EXPECT_EQ(marks.minor.size(), row.minor) << row.range.Minimum << ".." << row.range.Maximum;
        for (std::size_t i = 0; i < marks.major.values.size(); ++i)
            EXPECT_EQ(marks.major.values[i], std::stod(row.labels[i])) << "each tick is the double its label reads as";
        for (double minor : marks.minor) {
            EXPECT_GE(minor, row.range.Minimum);
            EXPECT_LE(minor, row.range.Maximum);
        }
    }
}

TEST(LogarithmicTicks, ARangeOfFewerThanTwoPowersGetsLinearTicksWithTheRegionalSeparator)
{
    // The comma is in force only inside the lambda, so the fractions further down are expected
    // with a point.
    const LogTickMarks marks = [] {
        const ScopedDecimalSeparator comma(',');
        return LogarithmicTicks({2, 9}, 7);
    }();
    EXPECT_EQ(marks.major.labels, (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_TRUE(marks.minor.empty());
    EXPECT_EQ(LogarithmicTicks({0.25, 0.5}, 5).major.labels,
              (std::vector<std::string>{"0.25", "0.30", "0.35", "0.40", "0.45", "0.50"}));
    EXPECT_TRUE(LogarithmicTicks({0, 10}, 5).major.values.empty()) << "no logarithmic axis reaches zero";
}

TEST(DecadeRange, SpansTheWholeDecadesOfTheValues)
{
    struct Row {
        TAxisRange values;
        TAxisRange shown;
    };
    // A minimum one double below 1e23 belongs to the decade from 1e22, although its log10 rounds
    // to 23: a plain floor of the logarithm would fail that row.
    const Row rows[] = {
        {{3, 470}, {1, 1000}},
        {{1, 1000}, {1, 1000}},
        {{0.02, 0.02}, {0.01, 0.1}},
        {{100, 100}, {10, 1000}},  // a single power of ten sits in the middle
        {{1e23, 1e23}, {1e22, 1e24}},
        {{std::nextafter(1e23, 0.0), 1e23}, {1e22, 1e23}},
        {{5e-324, 1e-320}, {5e-324, 1e-320}},  // below the lowest power a double holds
        {{1.5e308, DBL_MAX}, {1e308, DBL_MAX}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecadeRange(row.values), row.shown) << row.values.Minimum << ".." << row.values.Maximum;
}

TEST(LogarithmicScale, PlacesEveryDecadeAlikeAndNothingAtOrBelowZeroOnThePlot)
{
    // Four decades over 300 pixels make 75 to a decade, so 10 lies at 400 - 75 = 325, and pixel
    // 250, two decades up, reads 100.
    const Scale y({1, 1e4}, 400, 100, AxisKind::Logarithmic);
    EXPECT_DOUBLE_EQ(y.toPixel(1), 400);
    EXPECT_DOUBLE_EQ(y.toPixel(10), 325);
    EXPECT_DOUBLE_EQ(y.toPixel(1e4), 100);
    EXPECT_NEAR(y.toValue(250), 100, 1e-12);
    EXPECT_DOUBLE_EQ(y.unitsPerPixel(), -4.0 / 300) << "decades per pixel, upward";
    EXPECT_EQ(y.toPixel(0), Scale::kFarthestPixel);
    EXPECT_EQ(y.toPixel(-5), Scale::kFarthestPixel);
    EXPECT_LT(y.toPixel(5e-324), Scale::kFarthestPixel);
    EXPECT_NE(y, Scale({1, 1e4}, 400, 100)) << "a logarithmic scale is not the linear one";
}

TEST(LogarithmicZoomPan, MovesAndScalesDecadesAndKeepsAnAxisThatDoesNotMove)
{
    ZoomPan zoom;
    const TChartRanges shown{{1, 100}, {-5, 5}};
    // The distance on a logarithmic axis is in decades: 1 turns 1..100 into 10..1000.
    zoom.scroll(shown, 1, 0, {true, false});
    ASSERT_TRUE(zoom.zoomed());
    EXPECT_DOUBLE_EQ(zoom.visible({})->Bottom.Minimum, 10);
    EXPECT_DOUBLE_EQ(zoom.visible({})->Bottom.Maximum, 1000);
    EXPECT_EQ(zoom.visible({})->Left, (TAxisRange{-5, 5}));

    const TChartRanges logs{{1, 100}, {1, 1e4}};
    // In decades, the bottom axis 0..2 halves about 1 to 0.5..1.5, and the left 0..4 halves about
    // its own end to 2..4. That end must stay exactly 1e4.
    zoom.scaleAbout(logs, 0.5, 10, 1e4, {true, true});
    EXPECT_DOUBLE_EQ(zoom.visible({})->Bottom.Minimum, std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(zoom.visible({})->Bottom.Maximum, std::sqrt(1000.0));
    EXPECT_DOUBLE_EQ(zoom.visible({})->Left.Minimum, 100);
    EXPECT_EQ(zoom.visible({})->Left.Maximum, 1e4);

    // What a logarithmic axis cannot show is refused.
    const TChartRanges before = *zoom.visible({});
    zoom.zoomTo({{0, 10}, {1, 10}}, {true, true});
    zoom.zoomTo({{1, 10}, {-1, 10}}, {false, true});
    // Moving up 400 decades would pass the largest double, about 1.8e308.
    zoom.scroll(logs, 400, 0, {true, true});
    EXPECT_EQ(*zoom.visible({}), before);
}

}  // namespace
