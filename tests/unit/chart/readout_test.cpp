/*
 * Checks the text of a readout's numbers and the search for the shown point nearest a pixel
 * position. The number tests compare ShortestNumberText with fixed texts, then hold random doubles
 * to rules, reading the texts back through StrToFloat. The search tests map points to pixels with
 * two Scale objects: a fixture of four points covers hidden, titled and detached series, and a
 * larger test compares NearestChartPoint with a plain loop over its points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "chart.h"
#include "readout.h"
#include "sysutils.h"

#include "decimal_separator.h"

namespace {

TEST(ReadoutNumbers, AreTheFewestDigitsThatReadBackInTheShorterFormWithTheRegionalSeparator)
{
    struct Row {
        double value;
        const char* fullStop;
        const char* comma;
    };
    // Plain digits win a tie in length: 0.01 stays as it is because 1e-2 is also four characters,
    // while 0.001 gives way to the shorter 1e-3. The exponent form has no decimal point, so
    // -1.5e-7 becomes -15e-8, one character less, and reads the same with either separator.
    const Row rows[] = {
        {2.5, "2.5", "2,5"},
        {0.1, "0.1", "0,1"},
        {-0.025, "-0.025", "-0,025"},
        {1.0 / 3, "0.3333333333333333", "0,3333333333333333"},
        {-0.0, "-0", "-0"},
        {100, "100", "100"},
        {0.01, "0.01", "0,01"},
        {0.001, "1e-3", "1e-3"},
        {1e-5, "1e-5", "1e-5"},
        {1e23, "1e23", "1e23"},
        {1e21, "1e21", "1e21"},
        {-1.5e-7, "-15e-8", "-15e-8"},
        {123456789012.0, "123456789012", "123456789012"},
        {std::bit_cast<double>(std::uint64_t{0x442e110000000000}), "27731365065496566e4", "27731365065496566e4"},
        {DBL_MAX, "17976931348623157e292", "17976931348623157e292"},
        {DBL_MIN, "22250738585072014e-324", "22250738585072014e-324"},
        {5e-324, "5e-324", "5e-324"},
        {123456.789e-10, "123456789e-13", "123456789e-13"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ShortestNumberText(row.value), row.fullStop);
        // Lasts until the end of this pass, so the next row's first check sees the full stop
        // again. StrToFloat below reads the comma text while the comma is in force.
        const ScopedDecimalSeparator comma(',');
        EXPECT_EQ(ShortestNumberText(row.value), row.comma);
        EXPECT_EQ(StrToFloat(row.comma), row.value) << row.comma;
    }
}

// Random doubles of every magnitude: the text reads back through the program's own grammar, has
// at most 17 significant digits, no "+" and no leading zero in its exponent, and is no longer
// than the 17 digits that always read back written with an exponent.
TEST(ReadoutNumbers, ReadBackForAnyDoubleAndAreNeverLongerThanSeventeenDigits)
{
    // All 64 random bits are taken as a double, which spreads the values over the whole range of
    // exponents; the fixed seed makes a failure repeatable.
    std::mt19937_64 random(20261230);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        // The bits can also spell an infinity or a NaN, and a zero has no significant digit for
        // the count below to find.
        if (!std::isfinite(value) || value == 0)
            continue;
        const std::string text = ShortestNumberText(value);
        SCOPED_TRACE(text);
        ASSERT_EQ(StrToFloat(text), value);
        const std::size_t e = text.find('e');
        const std::string mantissa = text.substr(0, e);
        const std::size_t first = mantissa.find_first_not_of("-0.");
        // Without an exponent trailing zeros only hold places, so 100 counts as one digit; before
        // an exponent they count, as a shortest mantissa has no need of them.
        const std::size_t last = mantissa.find_last_not_of(e == std::string::npos ? ".0" : ".");
        const auto significant = std::count_if(mantissa.begin() + first, mantissa.begin() + last + 1,
                                               [](char c) { return c != '.'; });
        EXPECT_LE(significant, 17);
        if (e != std::string::npos) {
            EXPECT_NE(text[e + 1], '+');
            // Steps over a minus sign: in 1e-5 the index moves from 2 to 3, the 5.
            EXPECT_NE(text[e + 1 + (text[e + 1] == '-')], '0');
        }
        char seventeen[64];
        // One digit before the point and 16 after it make 17; snprintf returns the length that the
        // text may not exceed.
        const int scientific = std::snprintf(seventeen, sizeof seventeen, "%.16e", value);
        EXPECT_LE(text.size(), std::size_t(scientific));
    }
}

// Three series over 0..10 by 0..10 drawn on a 100 by 100 plot; the middle one hidden.
class Readout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of attaching gives the series their indices 0, 1 and 2, which ChartPoint
        // refers to.
        for (TLineSeries* series : {&a_, &b_, &c_})
            series->SetParentChart(&chart_);
        a_.AddXY(1, 1);
        b_.AddXY(5, 5);
        c_.AddXY(5, 5.25);
        c_.AddXY(9, 9);
        b_.SetActive(false);
    }

    std::optional<ChartPoint> nearest(double px, double py) const
    {
        return NearestChartPoint(chart_, x_, y_, {px, py, 8, 0, 0, 100, 100});
    }

    TChart chart_{nullptr};
    TLineSeries a_{nullptr}, b_{nullptr}, c_{nullptr};
    Scale x_{{0, 10}, 0, 100};
    // Runs from 100 down to 0 because pixels count downwards: Y = 5.25 lies at pixel 47.5.
    Scale y_{{0, 10}, 100, 0};
};

TEST_F(Readout, SkipsHiddenSeriesAndNamesTheOthersAsTheLegendDoes)
{
    // The hidden series has a point exactly here, so finding the one 2.5 pixels away shows that it
    // was passed over. The text says Series 1 for index 2, as untitled names count shown series
    // only.
    const auto point = nearest(50, 50);
    ASSERT_EQ(point, (ChartPoint{2, 0}));
    EXPECT_EQ(ReadoutText(chart_, *point), "Series 1: X = 5; Y = 5.25");
    c_.SetTitle("s3.dat");
    EXPECT_EQ(ReadoutText(chart_, *nearest(88, 12)), "s3.dat: X = 9; Y = 9");
    EXPECT_EQ(ReadoutText(chart_, *nearest(10, 90)), "Series 0: X = 1; Y = 1");
}

TEST_F(Readout, FindsNothingWhenEverySeriesIsHiddenOrTakenOff)
{
    a_.SetActive(false);
    EXPECT_TRUE(nearest(50, 50));
    c_.SetActive(false);
    EXPECT_FALSE(nearest(50, 50));
    c_.SetActive(true);
    // Active again but off the chart, the series must still not be found.
    c_.SetParentChart(nullptr);
    EXPECT_FALSE(nearest(50, 50));
}

// Random points in three series, one hidden, in a full and a zoomed view: what every shown point
// measured gives.
TEST(ReadoutSearch, FindsWhatMeasuringEveryShownPointFinds)
{
    TChart chart(nullptr);
    TLineSeries series[3] = {TLineSeries(nullptr), TLineSeries(nullptr), TLineSeries(nullptr)};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (TLineSeries& s : series) {
        s.SetParentChart(&chart);
        for (int i = 0; i < 20000; ++i)
            s.AddXY(unit(random), unit(random));
    }
    series[1].SetActive(false);
    chart.Prepare();
    // About 14 shown points lie within 8 pixels of a position in the full view and fewer than one
    // on average in the zoomed view, so both close choices and empty results occur.
    const TAxisRange views[] = {{0, 1}, {0.4, 0.45}};
    for (const TAxisRange& view : views) {
        const Scale x(view, 40, 1000);
        const Scale y({0, 1}, 600, 10);
        for (int k = 0; k < 200; ++k) {
            const PointQuery q{40 + 960 * unit(random), 10 + 590 * unit(random), 8, 40, 10, 1000, 600};
            std::optional<ChartPoint> expected;
            double least = 0;
            for (int s = 0; s < 3; ++s) {
                if (!series[s].Active())
                    continue;
                for (int i = 0; i < series[s].Count(); ++i) {
                    const double px = x.toPixel(series[s].XValue(i));
                    const double py = y.toPixel(series[s].YValue(i));
                    const double d = (px - q.x) * (px - q.x) + (py - q.y) * (py - q.y);
                    // 64 is the reach of 8 pixels squared. Points beyond the left or right edge
                    // don't count even within reach, and the strict comparison leaves a tie to the
                    // lower series, then the lower index.
                    if (px >= q.left && px <= q.right && d <= 64 && (!expected || d < least)) {
                        expected = ChartPoint{s, i};
                        least = d;
                    }
                }
            }
            ASSERT_EQ(NearestChartPoint(chart, x, y, q), expected) << q.x << "," << q.y;
        }
    }
}

}  // namespace
