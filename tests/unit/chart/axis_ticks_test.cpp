#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "drawable_range.h"
#include "scale.h"
#include "ticks.h"

namespace {

constexpr double kDenormal = std::numeric_limits<double>::denorm_min();

// Ranges finite doubles can give: spans of a unit or two in the last place at several
// magnitudes, no span, spans beyond the largest double, denormals, mixed signs.
const TAxisRange kRanges[] = {
    {1, 1.0000000000000002},
    {1, 1.0000000000000004},
    {-1.0000000000000004, -1},
    {1e300, 1.0000000000000002e300},
    {1e-300, 1.0000000000000002e-300},
    {1e15, 1e15 + 0.125},
    {123456789012345678.0, 123456789012345696.0},
    {DBL_MAX - 2 * (DBL_MAX - std::nextafter(DBL_MAX, 0.0)), DBL_MAX},
    {5, 5},
    {0, 0},
    {DBL_MAX, DBL_MAX},
    {-DBL_MAX, DBL_MAX},
    {-DBL_MAX, 0},
    {0, DBL_MAX},
    {-DBL_MAX, -DBL_MAX / 2},
    {0, kDenormal},
    {-kDenormal, kDenormal},
    {kDenormal, 3 * kDenormal},
    {DBL_MIN, 2 * DBL_MIN},
    {-DBL_MIN, DBL_MIN},
    {1e-300, 1e300},
    {-3, 7},
    {0, 1e9},
};

std::string Name(const TAxisRange& r)
{
    char text[80];
    std::snprintf(text, sizeof text, "%.17g..%.17g", r.Minimum, r.Maximum);
    return text;
}

// At most kMostTicks ticks, finite, ascending, inside the range give or take a billionth of a
// step, each label once.
void ExpectBoundedTicks(const TickMarks& marks, const TAxisRange& range, const std::string& what)
{
    EXPECT_LE(marks.values.size(), kMostTicks) << what;
    ASSERT_EQ(marks.values.size(), marks.labels.size()) << what;
    for (std::size_t i = 0; i < marks.values.size(); ++i) {
        const double value = marks.values[i];
        EXPECT_TRUE(std::isfinite(value)) << what;
        if (i > 0) {
            EXPECT_LT(marks.values[i - 1], value) << what;
        }
        EXPECT_GE(value, range.Minimum - 1e-9 * marks.step * 2) << what;
        EXPECT_LE(value, range.Maximum + 1e-9 * marks.step * 2) << what;
    }
    EXPECT_EQ(std::set<std::string>(marks.labels.begin(), marks.labels.end()).size(), marks.labels.size()) << what;
}

TEST(AxisTicks, AnyRangeGivesAFewFiniteTicksWithDistinctLabels)
{
    for (const TAxisRange& range : kRanges)
        for (int intervals : {-5, 0, 1, 2, 10, 150, 100000, INT_MAX}) {
            const std::string what = Name(range) + " in " + std::to_string(intervals);
            const double step = TickStep(range, intervals);
            EXPECT_GT(step, 0) << what;
            EXPECT_TRUE(std::isfinite(step)) << what;
            ExpectBoundedTicks(MakeTickMarks(range, step), range, what);
            ExpectBoundedTicks(FittingTicks(range, intervals, [](const TickMarks&) { return false; }), range, what);
        }
}

// What the chart shows of a range is drawable, holds the range, and is divided into at least
// two labelled ticks: an axis one can read.
TEST(AxisTicks, TheDrawableRangeOfAnyRangeHoldsItAndHasReadableTicks)
{
    for (const TAxisRange& range : kRanges) {
        const TAxisRange shown = DrawableRange(range);
        EXPECT_TRUE(IsDrawable(shown)) << Name(range) << " shown as " << Name(shown);
        EXPECT_EQ(DrawableRange(shown), shown) << Name(range);
        EXPECT_LE(shown.Minimum, range.Minimum) << Name(range);
        EXPECT_GE(shown.Maximum, range.Maximum) << Name(range);
        const TickMarks marks = MakeTickMarks(shown, TickStep(shown, 10));
        EXPECT_GE(marks.values.size(), 2u) << Name(range) << " shown as " << Name(shown);
        ExpectBoundedTicks(marks, shown, Name(shown));
    }
    EXPECT_EQ(DrawableRange({-3, 7}), (TAxisRange{-3, 7})) << "a range that can be drawn is left alone";
}

// A span of a unit or three in the last place is widened to a few units around it, at any
// magnitude down to the denormals, and a scale over it maps those units to even shares of pixels.
TEST(AxisTicks, ASpanOfAFewUnitsInTheLastPlaceIsShownAFewUnitsWide)
{
    const double top = DBL_MAX - 3 * (DBL_MAX - std::nextafter(DBL_MAX, 0.0));
    for (double start : {kDenormal, DBL_MIN, 1e-300, 1.0, -3.0, 1e300, top})
        for (int units : {1, 3}) {
            const double unit = std::nextafter(start, INFINITY) - start;
            const TAxisRange data{start, start + units * unit};
            const TAxisRange shown = DrawableRange(data);
            SCOPED_TRACE(Name(data) + " shown as " + Name(shown));
            EXPECT_LE(shown.Minimum, data.Minimum);
            EXPECT_GE(shown.Maximum, data.Maximum);
            EXPECT_LE(shown.Maximum - shown.Minimum, 12 * unit);
            const Scale scale(shown, 0, 1000);
            const double perUnit = 1000 / ((shown.Maximum - shown.Minimum) / unit);
            EXPECT_NEAR(scale.toPixel(data.Maximum) - scale.toPixel(data.Minimum), units * perUnit, 1e-6);
            EXPECT_EQ(scale.toValue(scale.toPixel(data.Maximum)), data.Maximum);
        }
}

TEST(AxisTicks, StepsAndLabelsOfArbitraryDoublesAreBounded)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(TickStep({0, inf}, 10), 0);
    EXPECT_EQ(TickStep({nan, 1}, 10), 0);
    EXPECT_EQ(Ticks({0, 1}, inf), std::vector<double>{});
    EXPECT_EQ(Ticks({0, 1}, nan), std::vector<double>{});
    EXPECT_EQ(Ticks({1e300, 1e300}, 1e-300), std::vector<double>{});
    EXPECT_EQ(Ticks({1e17, 1e17 + 64}, 1), (std::vector<double>{1e17, 1e17 + 16, 1e17 + 32, 1e17 + 48, 1e17 + 64}))
        << "integers beyond 2^53 counted apart from the doubles they give";
    EXPECT_EQ(NiceStep(DBL_MAX, 1), 1e308);
    EXPECT_EQ(NextNiceStep(1e308), 1e308);
    for (double step : {0.0, -1.0, inf, nan, kDenormal, 1e308})
        for (double value : {0.0, -0.0, kDenormal, -DBL_MAX, 1e15, inf, nan})
            EXPECT_FALSE(TickLabel(value, step).empty()) << value << " at " << step;
}

// Far beyond the plot, in a range of every double or of a denormal's width, and on an axis of no
// pixels, every value still lands on a finite pixel, in order.
TEST(AxisTicks, ScalesMapEveryFiniteValueToAFinitePixelInOrder)
{
    const TAxisRange ranges[] = {{-DBL_MAX, DBL_MAX}, {0, kDenormal}, {1, 1}, {0, 1e-290}, {-1, 1}};
    const double values[] = {-DBL_MAX, -1e300, -1, 0, kDenormal, 1e-290, 1, 1e300, DBL_MAX};
    for (const TAxisRange& range : ranges)
        for (double pixelOfMaximum : {10.0, 300.0}) {
            const Scale scale(range, 300, pixelOfMaximum);
            double previous = INFINITY;
            for (double value : values) {
                const double pixel = scale.toPixel(value);
                EXPECT_TRUE(std::isfinite(pixel)) << Name(range) << ": " << value << " to " << pixelOfMaximum;
                EXPECT_LE(pixel, previous) << Name(range) << ": " << value << " to " << pixelOfMaximum;
                previous = pixel;
            }
        }
    const Scale every({-DBL_MAX, DBL_MAX}, 0, 1000);
    EXPECT_EQ(every.toPixel(0), 500);
    EXPECT_EQ(every.toPixel(DBL_MAX), 1000);
    EXPECT_DOUBLE_EQ(every.toValue(1000), DBL_MAX);
}

}  // namespace

namespace {

// The steps an axis once took for these ranges (a nice step of the span, however far below the
// doubles' resolution there) made the tick loop count on a double that no longer grew.
TEST(AxisTicks, TicksAtAnyStepAreFewFiniteAndAscending)
{
    for (const TAxisRange& range : kRanges) {
        const double span = range.Maximum - range.Minimum;
        for (double step : {NiceStep(span, 10), NiceStep(span, 1), span / 3, 1e-300, kDenormal, 1.0, 1e300}) {
            const std::vector<double> ticks = Ticks(range, step);
            const std::string what = Name(range) + " at " + std::to_string(step);
            EXPECT_LE(ticks.size(), kMostTicks) << what;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                EXPECT_TRUE(std::isfinite(ticks[i])) << what;
                if (i > 0) {
                    EXPECT_LT(ticks[i - 1], ticks[i]) << what;
                }
            }
        }
    }
}

}  // namespace

namespace {

// Labels that do not fit a narrow plot make the step far wider than the span; a tick may then
// still sit on an end, but never a step's fraction away from the range, off the plot.
TEST(AxisTicks, AStepWiderThanTheSpanKeepsItsTicksOnTheRange)
{
    struct Case {
        TAxisRange range;
        double step;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {{1e-80 - 1e-93, 1e-80 + 1e-93}, 1e-79, {}},
        {{1e-80 - 1e-93, 1e-80 + 1e-93}, 1.0, {}},
        {{-0.4, -0.2}, 1.0, {}},
        {{1.0, 1.0 + 2e-13}, 1.0, {1.0}},
        {{1.0 - 2e-13, 1.0}, 1.0, {1.0}},
        {{0.1, 0.3}, 0.1, {0.1, 0.2, 0.30000000000000004}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ticks(c.range, c.step), c.ticks) << Name(c.range) << " at " << c.step;
}

}  // namespace
