#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "nearest_point.h"
#include "series_points.h"

namespace {

// Every point measured: the answer FindNearestPoint must give. Points in ascending X lie in
// ascending pixel columns, so those that can be within the radius are the run of columns from
// q.x - radius to q.x + radius, found in each series' pixel columns (xPixels, worked out once).
std::optional<NearestPoint> Brute(const std::vector<const SeriesPoints*>& series,
                                  const std::vector<std::vector<double>>& xPixels, const Scale& y,
                                  const PointQuery& q)
{
    std::optional<NearestPoint> best;
    for (std::size_t s = 0; s < series.size(); ++s) {
        const std::vector<double>& columns = xPixels[s];
        auto i = std::size_t(std::lower_bound(columns.begin(), columns.end(), q.x - q.radius) - columns.begin());
        for (; i < columns.size() && columns[i] <= q.x + q.radius; ++i) {
            const double px = columns[i];
            const double py = y.toPixel(series[s]->y()[i]);
            if (!(px >= q.left && px <= q.right && py >= q.top && py <= q.bottom))
                continue;
            const double d = (px - q.x) * (px - q.x) + (py - q.y) * (py - q.y);
            if (d <= q.radius * q.radius && (!best || d < best->distanceSquared))
                best = NearestPoint{s, i, d};
        }
    }
    return best;
}

enum class Shape { Noise, Wave, Clusters, Steps };

struct Case {
    const char* name;
    std::size_t points;
    std::size_t seriesCount;
    Shape shape;
    // The part of 0..1 by -1..1 shown: all of it, or a zoomed view.
    TAxisRange bottom{0, 1};
    TAxisRange left{-1, 1};
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

const Case kCases[] = {
    {"DenseNoise", 300000, 2, Shape::Noise},
    {"DenseWave", 200000, 3, Shape::Wave},
    {"Sparse", 150, 2, Shape::Noise},
    {"Clusters", 50000, 2, Shape::Clusters},
    // Points on few values, many on the same spot in several series: ties everywhere.
    {"Steps", 20000, 3, Shape::Steps},
    {"ZoomedDense", 300000, 2, Shape::Noise, {0.41, 0.42}, {-0.2, 0.3}},
    {"ZoomedWave", 200000, 2, Shape::Wave, {0.2, 0.25}, {-1.2, -0.5}},
};

class NearestPointSearch : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const Case& c = GetParam();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0, 1);
        points_.resize(c.seriesCount);
        for (std::size_t s = 0; s < c.seriesCount; ++s) {
            for (std::size_t i = 0; i < c.points; ++i) {
                double x = unit(random);
                double y = 2 * unit(random) - 1;
                if (c.shape == Shape::Wave)
                    y = std::sin(20 * x + double(s)) * 0.9 + 0.02 * y;
                if (c.shape == Shape::Clusters)
                    x = std::floor(x * 7) / 7 + x * 0.01;
                if (c.shape == Shape::Steps) {
                    x = std::floor(x * 50) / 50;
                    y = std::floor(y * 4) / 4;
                }
                points_[s].add(x, y);
            }
            points_[s].arrange();
            series_.push_back(&points_[s]);
        }
    }

    std::uniform_real_distribution<double> unit_{0, 1};
    std::vector<SeriesPoints> points_;
    std::vector<const SeriesPoints*> series_;
};

TEST_P(NearestPointSearch, FindsWhatMeasuringEveryPointFinds)
{
    const Case& c = GetParam();
    const Scale x(c.bottom, 50, 1850);
    const Scale y(c.left, 1000, 20);
    std::vector<std::vector<double>> xPixels;
    for (const SeriesPoints* points : series_) {
        xPixels.emplace_back();
        for (std::size_t i = 0; i < points->size(); ++i)
            xPixels.back().push_back(x.toPixel(points->x()[i]));
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<double> across(40, 1860);
    std::uniform_real_distribution<double> down(10, 1010);
    int found = 0;
    for (int k = 0; k < 300; ++k) {
        // Whole pixels as a pointer gives them, and fractions as a scaled screen does.
        double qx = across(random);
        double qy = down(random);
        if (k % 2 == 0) {
            qx = std::round(qx);
            qy = std::round(qy);
        }
        // A third of the positions a few pixels from some point, so that most of them find one.
        if (k % 3 == 0) {
            const SeriesPoints& some = points_[std::size_t(k) % points_.size()];
            const std::size_t i = std::size_t(unit_(random) * double(some.size() - 1));
            qx = x.toPixel(some.x()[i]) + 12 * unit_(random) - 6;
            qy = y.toPixel(some.y()[i]) + 12 * unit_(random) - 6;
        }
        const PointQuery query{qx, qy, 8, 50, 20, 1850, 1000};
        const auto expected = Brute(series_, xPixels, y, query);
        ASSERT_EQ(FindNearestPoint(series_, x, y, query), expected) << "at " << qx << "," << qy;
        found += expected.has_value();
    }
    // The positions must not all miss, or nothing was compared.
    EXPECT_GT(found, 10);
}

INSTANTIATE_TEST_SUITE_P(Data, NearestPointSearch, ::testing::ValuesIn(kCases));

SeriesPoints PointsOf(const std::vector<std::pair<double, double>>& xy)
{
    SeriesPoints points;
    for (const auto& [x, y] : xy)
        points.add(x, y);
    points.arrange();
    return points;
}

// All the points at (5, 5) fall on pixel (50, 50), at distance 0. In b that point arrived first
// but stands at position 1 once arranged, behind X = 4. In a it is the first of two equal points
// at positions 1 and 2. Swapping the series therefore gives the same numbers for different points.
TEST(NearestPoint, OfEquallyNearPointsTakesTheFirstSeriesThenTheFirstPoint)
{
    const SeriesPoints a = PointsOf({{0, 0}, {5, 5}, {5, 5}});
    const SeriesPoints b = PointsOf({{5, 5}, {4, 4}});
    const Scale x({0, 10}, 0, 100);
    const Scale y({0, 10}, 100, 0);
    const PointQuery query{50, 50, 8, 0, 0, 100, 100};
    EXPECT_EQ(FindNearestPoint({&b, &a}, x, y, query), (NearestPoint{0, 1, 0}));
    EXPECT_EQ(FindNearestPoint({&a, &b}, x, y, query), (NearestPoint{0, 1, 0}));
}

TEST(NearestPoint, FindsNothingBeyondTheRadiusOrOutsideTheShownPart)
{
    const SeriesPoints a = PointsOf({{1, 1}, {9, 9}});
    const Scale x({0, 10}, 0, 100);
    const Scale y({0, 10}, 100, 0);
    struct Row {
        PointQuery query;
        bool found;
    };
    // The point (1, 1) lies at pixel (10, 90) and (9, 9) at (90, 10). The query (15, 85) is 5 off
    // both ways, a squared distance of 50 against the limit of 64. The last four numbers of a
    // query are left, top, right and bottom.
    const Row rows[] = {
        {{10, 90, 8, 0, 0, 100, 100}, true},    // on the point
        {{18, 90, 8, 0, 0, 100, 100}, true},    // 8 pixels off: still near enough
        {{18.01, 90, 8, 0, 0, 100, 100}, false},
        {{15, 85, 8, 0, 0, 100, 100}, true},
        {{50, 50, 8, 0, 0, 100, 100}, false},   // between the points
        {{10, 90, 8, 12, 0, 100, 100}, false},  // the point lies left of the shown part
        {{10, 90, 8, 0, 0, 100, 88}, false},    // below it
    };
    for (const Row& row : rows)
        EXPECT_EQ(FindNearestPoint({&a}, x, y, row.query).has_value(), row.found)
            << row.query.x << "," << row.query.y;
}

// The empty series still takes number 0, so the answer names series 1. X = 5.2 lies at pixel 52,
// two away from the query, hence the squared distance 4. The point with X = 5 would be nearer
// across, but its Y is NaN.
TEST(NearestPoint, EmptySeriesAndPointsThatAreNotNumbersAreSkipped)
{
    const SeriesPoints empty;
    const SeriesPoints odd = PointsOf({{5, NAN}, {5.2, 5}, {NAN, 5}});
    const Scale x({0, 10}, 0, 100);
    const Scale y({0, 10}, 100, 0);
    EXPECT_EQ(FindNearestPoint({&empty, &odd}, x, y, {50, 50, 8, 0, 0, 100, 100}), (NearestPoint{1, 1, 4}));
}

}  // namespace
