#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
        // The strict comparison stops the walk at an equal X, so the newcomer lands behind it:
        // with 1, 2, 2 present, another 2 goes to the end. Zero and negative zero compare equal,
        // so they keep their order of arrival too.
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

// The seed is fixed and the standard defines what mt19937 returns, so a case has the same values
// on every run. The remainder gives whole numbers from 0 to distinct - 1, and a small distinct
// makes for many equal X.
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

// Division of the int i drops the fraction, so i / 3 gives each X to three points in a row, and -i
// / 4 starts with four zeros before reaching -1. In the last case every third point is a zero,
// negative for odd i, and the others are quarters from -5 to 5: i = 1 gives (7919 % 41 - 20) / 4 =
// -3.5.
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
    // The number is checked besides the constant, so that a changed constant fails as well.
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

// Positions are 64-bit: 2^32, which an int would take for 0, is no position of a single point.
TEST(LineSeries, PositionsOutsideThePointsRaiseListErrors)
{
    TLineSeries series(nullptr);
    series.AddXY(1, 1);
    for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{1}, std::int64_t{7}, std::int64_t{1} << 32}) {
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

// Points enough for whole blocks of the largest level and a partial one after them: ranges that
// begin and end on either side of every level's block edges, with the lowest and highest Y of
// each range put where a walk that dropped its first or last point, block or run of blocks at
// some level would miss them. Expected extremes come from one scan onward from each begin.
TEST(LineSeries, YExtremesAcrossEveryLevelsBlockEdgesMatchAScan)
{
    constexpr std::size_t kLargest = SeriesPoints::kBlockSizes[SeriesPoints::kLevels - 1];
    const std::size_t n = 2 * kLargest + 3 * SeriesPoints::kBlockSizes[SeriesPoints::kLevels - 2] + 4133;
    std::vector<std::size_t> edges = {0, 1, 17, n - 1, n};
    for (const std::size_t size : SeriesPoints::kBlockSizes)
        for (const std::size_t edge : {size, 2 * size, 5 * size + size / 2})
            for (const std::size_t at : {edge - 1, edge, edge + 1})
                if (at < n)
                    edges.push_back(at);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1000, 1000);
    std::vector<double> ys(n);
    for (double& y : ys)
        y = noise(random);
    // Beside each edge, the highest Y of a range rises with its end, the lowest falls with its begin.
    for (const std::size_t at : edges) {
        if (at > 0 && at <= n)
            ys[at - 1] = 2000 + double(at);
        if (at < n)
            ys[at] = -2000 - double(n - at);
    }
    SeriesPoints points;
    for (std::size_t i = 0; i < n; ++i)
        points.add(double(i), ys[i]);
    points.arrange();

    for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
        const std::size_t begin = edges[b];
        double low = ys[begin];
        double high = low;
        std::size_t scanned = begin;
        for (std::size_t e = b + 1; e < edges.size(); ++e) {
            const std::size_t end = edges[e];
            for (; scanned < end; ++scanned) {
                low = std::min(low, ys[scanned]);
                high = std::max(high, ys[scanned]);
            }
            ASSERT_EQ(*points.yExtremes(begin, end), (TAxisRange{low, high})) << begin << ".." << end;
        }
    }
}

// A pixel column of ten million points, wherever it begins in a series of ten billion, takes a
// few dozen entries of the index and a few dozen points at its edges, not thousands of entries.
TEST(LineSeries, YExtremesOfTenMillionPointsReadAFewDozenEntries)
{
    std::mt19937_64 random(3);
    std::uniform_int_distribution<std::size_t> place(0, 10'000'000'000 - 10'000'000);
    std::size_t entries = 0;
    constexpr int kColumns = 1000;
    for (int c = 0; c < kColumns; ++c) {
        const std::size_t begin = place(random);
        const SeriesPoints::ExtremesReads reads = SeriesPoints::ReadsOfExtremes(begin, begin + 10'000'000);
        EXPECT_LE(reads.entries, 120u) << begin;
        EXPECT_LE(reads.points, 2 * SeriesPoints::kBlockSize) << begin;
        entries += reads.entries;
    }
    EXPECT_LE(entries / kColumns, 70u);
    EXPECT_EQ(SeriesPoints::ReadsOfExtremes(5, 5).entries + SeriesPoints::ReadsOfExtremes(5, 5).points, 0u);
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

// X and Y as doubles take 16 bytes, which leaves one byte per point for everything else the series
// holds. The points arrive in descending X, so each one after the first is out of order.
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

// Both vectors must have the same length, since Count is taken from xs alone, and ys must not be
// empty, since the extremes are read through the iterators found. Equal neighbours still count as
// ascending.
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
    // The first set is already in order and the second is not, so both values of Ascending are
    // taken over.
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
        // In the first set 2.5 falls between existing points, -7 before all of them and 1e9 behind
        // them. In the second set -7 also meets points of equal X and must follow them.
        for (const double x : {2.5, -7.0, 1e9}) {
            taken.AddXY(x, x);
            added.AddXY(x, x);
        }
        taken.TrimPoints();
        ExpectSamePoints(taken, added);
        EXPECT_NE(taken.Points().version(), version);
    }
}

// The point already there comes first among equals: the result is X = 1, 3, 3, 5 with Y = 10, 30,
// 31, 50.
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
