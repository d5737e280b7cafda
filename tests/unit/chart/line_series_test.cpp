#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart.h"
#include "sysutils.h"

namespace {

struct Arrival {
    double x;
    double y;
};

// Inserting each point after every equal X already there, one at a time: the order the series
// must end up in, whatever it does inside.
std::vector<Arrival> InsertOneByOne(const std::vector<Arrival>& points)
{
    std::vector<Arrival> sorted;
    for (const Arrival& p : points) {
        auto at = sorted.end();
        while (at != sorted.begin() && p.x < (at - 1)->x)
            --at;
        sorted.insert(at, p);
    }
    return sorted;
}

// Y numbers the arrivals, so that equal X show their order.
std::vector<Arrival> FromXs(const std::vector<double>& xs)
{
    std::vector<Arrival> points;
    for (std::size_t i = 0; i < xs.size(); ++i)
        points.push_back({xs[i], double(i)});
    return points;
}

std::vector<double> Generated(int n, const std::function<double(int)>& x)
{
    std::vector<double> xs;
    for (int i = 0; i < n; ++i)
        xs.push_back(x(i));
    return xs;
}

std::vector<double> RandomXs(int n, int distinct, unsigned seed)
{
    std::mt19937 random(seed);
    return Generated(n, [&](int) { return double(random() % distinct); });
}

struct OrderCase {
    const char* name;
    std::vector<double> xs;
    // Positions after which the series is read, which puts what came so far in order.
    std::vector<int> readAfter;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class EqualXOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EqualXOrder, MatchesInsertingEachPointAfterEqualX)
{
    const OrderCase& c = GetParam();
    const std::vector<Arrival> arrivals = FromXs(c.xs);
    TLineSeries series(nullptr);
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        series.AddXY(arrivals[i].x, arrivals[i].y);
        if (std::find(c.readAfter.begin(), c.readAfter.end(), int(i)) != c.readAfter.end())
            series.Prepare();
    }
    series.Prepare();
    const std::vector<Arrival> expected = InsertOneByOne(arrivals);
    ASSERT_EQ(series.Count(), int(expected.size()));
    for (int i = 0; i < series.Count(); ++i) {
        ASSERT_EQ(series.XValue(i), expected[i].x) << "position " << i;
        ASSERT_EQ(series.YValue(i), expected[i].y) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EqualXOrder,
    ::testing::Values(
        OrderCase{"Ascending", Generated(300, [](int i) { return i / 3; }), {}},
        OrderCase{"Descending", Generated(300, [](int i) { return 100 - i / 3; }), {}},
        OrderCase{"DescendingAfterAscending", Generated(300, [](int i) { return i < 150 ? i : 300 - i; }), {}},
        OrderCase{"AllEqual", Generated(200, [](int) { return 4.0; }), {}},
        OrderCase{"Sawtooth", Generated(500, [](int i) { return i % 64; }), {}},
        OrderCase{"RandomFewDistinct", RandomXs(2000, 13, 1), {}},
        OrderCase{"RandomManyDistinct", RandomXs(5000, 100000, 2), {}},
        OrderCase{"RandomReadInBetween", RandomXs(3000, 40, 3), {0, 1, 99, 100, 1500, 2998}},
        OrderCase{"DescendingReadInBetween", Generated(400, [](int i) { return -i / 4; }), {10, 200}},
        OrderCase{"NegativeAndZeros", {0.0, -0.0, -1, 0.0, -1, 1e300, -1e300, -0.0, 0.0}, {}},
        OrderCase{"ManyNegativesAndSignedZeros",
                  Generated(5000, [](int i) { return i % 3 == 0 ? (i % 2 ? -0.0 : 0.0) : double((i * 7919) % 41 - 20) / 4; }),
                  {}}));

TEST(LineSeries, HasTheDefaultsOfANewSeries)
{
    TLineSeries series(nullptr);
    EXPECT_TRUE(series.Active());
    EXPECT_EQ(series.SeriesColor(), clTeeColor);
    EXPECT_EQ(series.SeriesColor(), 536870912u);
    EXPECT_EQ(series.Title(), "");
    EXPECT_TRUE(series.ShowInLegend());
    EXPECT_EQ(series.ParentChart(), nullptr);
    EXPECT_EQ(series.Count(), 0);
}

TEST(LineSeries, AddXYReturnsThePositionOfAPointInOrder)
{
    TLineSeries series(nullptr);
    EXPECT_EQ(series.AddXY(1, 10), 0);
    EXPECT_EQ(series.AddXY(2, 20), 1);
    EXPECT_EQ(series.AddXY(2, 21), 2);
    EXPECT_EQ(series.AddXY(0, 0), -1) << "out of order: placed later";
    series.Prepare();
    EXPECT_EQ(series.XValue(0), 0);
    EXPECT_EQ(series.AddXY(5, 50), 4);
}

TEST(LineSeries, PositionsOutsideThePointsRaiseListErrors)
{
    TLineSeries series(nullptr);
    series.AddXY(1, 1);
    for (int index : {-1, 1, 7}) {
        try {
            series.XValue(index);
            ADD_FAILURE() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
        EXPECT_THROW(series.YValue(index), EListError);
    }
}

TEST(LineSeries, YExtremesOfAnyRangeMatchAScan)
{
    TLineSeries series(nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> y(-1000, 1000);
    for (int i = 0; i < 10000; ++i)
        series.AddXY(i, y(random));
    series.Prepare();
    const SeriesPoints& points = series.Points();
    // Around the edges of the blocks of each level, and ranges spanning several of each.
    const std::size_t edges[] = {0,    1,    31,   32,   33,   255,  256,  257,  1000, 1056, 4095,
                                 4096, 4097, 4352, 6000, 8191, 8192, 8193, 9999, 10000};
    for (std::size_t begin : edges)
        for (std::size_t end : edges) {
            if (begin >= end)
                continue;
            const auto [low, high] = std::minmax_element(points.y() + begin, points.y() + end);
            const TAxisRange extremes = *points.yExtremes(begin, end);
            EXPECT_EQ(extremes.Minimum, *low) << begin << ".." << end;
            EXPECT_EQ(extremes.Maximum, *high) << begin << ".." << end;
        }
    EXPECT_FALSE(points.yExtremes(5, 5));
}

TEST(LineSeries, YExtremesFollowPointsAddedAfterARead)
{
    TLineSeries series(nullptr);
    for (int i = 0; i < 1500; ++i)
        series.AddXY(i, 0);
    series.Prepare();
    EXPECT_EQ(series.Points().yExtremes(0, 1500)->Maximum, 0);
    series.AddXY(50.5, 9);
    series.AddXY(2000, -9);
    series.Prepare();
    const TAxisRange all = *series.Points().yExtremes(0, 1502);
    EXPECT_EQ(all, (TAxisRange{-9, 9}));
    EXPECT_EQ(*series.Points().yExtremes(1100, 1502), (TAxisRange{-9, 0}));
    EXPECT_EQ(series.YValue(51), 9);
}

TEST(LineSeries, KeepsAtMostSeventeenBytesPerPointOnceTrimmed)
{
    TLineSeries series(nullptr);
    const int n = 1'000'003;
    for (int i = 0; i < n; ++i)
        series.AddXY(n - i, i);
    series.TrimPoints();
    EXPECT_LE(double(series.Points().bytes()) / n, 17.0);
}

}  // namespace

namespace {

PointArrays ArraysOf(const std::vector<double>& xs, const std::vector<double>& ys)
{
    PointArrays points;
    points.X = ValueArray::Uninitialized(xs.size());
    points.Y = ValueArray::Uninitialized(ys.size());
    std::copy(xs.begin(), xs.end(), points.X.data());
    std::copy(ys.begin(), ys.end(), points.Y.data());
    points.Count = xs.size();
    points.Ascending = std::is_sorted(xs.begin(), xs.end());
    points.YMinimum = *std::min_element(ys.begin(), ys.end());
    points.YMaximum = *std::max_element(ys.begin(), ys.end());
    return points;
}

void ExpectSamePoints(TLineSeries& taken, TLineSeries& added)
{
    taken.Prepare();
    added.Prepare();
    ASSERT_EQ(taken.Count(), added.Count());
    for (int i = 0; i < added.Count(); ++i) {
        ASSERT_EQ(std::signbit(taken.XValue(i)), std::signbit(added.XValue(i))) << "position " << i;
        ASSERT_EQ(taken.XValue(i), added.XValue(i)) << "position " << i;
        ASSERT_EQ(taken.YValue(i), added.YValue(i)) << "position " << i;
    }
    EXPECT_EQ(taken.Points().yRange(), added.Points().yRange());
}

}

// Arrays taken over whole, in order or not, then points added one at a time after them: the
// series is the same as the one that got every point through AddXY.
TEST(LineSeries, PointsTakenOverWholeMatchAddingEachOne)
{
    const std::vector<std::vector<double>> xSets = {
        Generated(5000, [](int i) { return i / 3; }),
        Generated(5000, [](int i) { return i % 3 == 0 ? (i % 2 ? -0.0 : 0.0) : double((i * 7919) % 41 - 20); }),
    };
    for (const std::vector<double>& xs : xSets) {
        const std::vector<double> ys = Generated(static_cast<int>(xs.size()), [](int i) { return (i * 37) % 101 - 50.0; });
        TLineSeries taken(nullptr);
        TLineSeries added(nullptr);
        taken.AddPoints(ArraysOf(xs, ys));
        for (std::size_t i = 0; i < xs.size(); ++i)
            added.AddXY(xs[i], ys[i]);
        ExpectSamePoints(taken, added);
        const std::uint64_t version = taken.Points().version();
        for (const double x : {2.5, -7.0, 1e9}) {
            taken.AddXY(x, x);
            added.AddXY(x, x);
        }
        taken.TrimPoints();
        ExpectSamePoints(taken, added);
        EXPECT_NE(taken.Points().version(), version);
    }
}

TEST(LineSeries, PointsTakenOverAfterOthersAreAppended)
{
    TLineSeries taken(nullptr);
    TLineSeries added(nullptr);
    for (TLineSeries* series : {&taken, &added})
        series->AddXY(3, 30);
    taken.AddPoints(ArraysOf({1, 5, 3}, {10, 50, 31}));
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1, 10}, {5, 50}, {3, 31}})
        added.AddXY(x, y);
    ExpectSamePoints(taken, added);
}
