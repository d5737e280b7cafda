#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart.h"
#include "decimate.h"
#include "scale.h"

namespace {

// The decimated line worked out the slow way: every point's column by rounding, each column's
// first, lowest, highest and last point by a scan of all of it.
std::vector<PixelPoint> ScanEveryColumn(const SeriesPoints& points, const Scale& x, const Scale& y, int first,
                                        int last)
{
    const std::size_t n = points.size();
    const auto column = [&](std::size_t i) { return std::round(x.toPixel(points.x()[i])); };
    std::vector<PixelPoint> line;
    const auto add = [&](double c, double value) {
        const PixelPoint p{c, std::round(y.toPixel(value))};
        if (line.empty() || p.x != line.back().x || p.y != line.back().y)
            line.push_back(p);
    };
    std::size_t begin = 0;
    while (begin < n && column(begin) < first)
        ++begin;
    std::size_t end = begin;
    while (end < n && column(end) <= last)
        ++end;
    if (begin > 0)
        add(column(begin - 1), points.y()[begin - 1]);
    for (std::size_t i = begin; i < end;) {
        std::size_t next = i;
        double low = points.y()[i];
        double high = low;
        for (; next < end && column(next) == column(i); ++next) {
            low = std::min(low, points.y()[next]);
            high = std::max(high, points.y()[next]);
        }
        add(column(i), points.y()[i]);
        if (next - i > 2) {
            add(column(i), low);
            add(column(i), high);
        }
        if (next - i > 1)
            add(column(next - 1), points.y()[next - 1]);
        i = next;
    }
    if (end < n)
        add(column(end), points.y()[end]);
    return line;
}

struct Case {
    const char* name;
    int count;
    // X of point i of count; Y is random.
    std::function<double(int i, int count)> x;
};

// One pixel per X unit, pixel 0 at X = 10, so that X = 10.5 lies on the edge of columns 0 and 1
// and points left of X = 9.5 fall before the plot's first column.
const Case kCases[] = {
    {"NoPoints", 0, [](int, int) { return 0.0; }},
    {"ColumnsOfNoneOrOnePoint", 12, [](int i, int) { return 10 + i * 9.0; }},
    {"TwoPointsPerColumn", 200, [](int i, int) { return 10 + i / 2 + 0.25 * (i % 2); }},
    {"ThreePointsPerColumn", 300, [](int i, int) { return 10 + i / 3 + 0.2 * (i % 3); }},
    {"XOnColumnEdges", 400, [](int i, int) { return 5 + i * 0.5; }},
    {"RunsOfEqualX", 4000, [](int i, int) { return 20 + (i / 500) * 7.0 + (i % 500 == 499 ? 0.5 : 0.0); }},
    {"ThousandsPerColumn", 300000, [](int i, int n) { return 8 + 104.0 * i / n; }},
    {"OneColumnOnly", 5000, [](int i, int n) { return 50 + 0.4 * i / n; }},
    {"DensityChangingSharply", 100000, [](int i, int n) { return 10 + 100 * std::pow(double(i) / n, 4); }},
    {"FarOutsideBothSides", 3000, [](int i, int) { return i < 1000 ? -1e6 + i : i < 2000 ? 10 + (i - 1000) * 0.1 : 1e6 + i; }},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Each case's points with random Y, and the pixel scales both tests draw them on.
class DecimateColumns : public ::testing::TestWithParam<Case> {
protected:
    const SeriesPoints& Points(unsigned seed)
    {
        const Case& c = GetParam();
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> y(-50, 50);
        for (int i = 0; i < c.count; ++i)
            series_.AddXY(c.x(i, c.count), y(random));
        series_.Prepare();
        return series_.Points();
    }

    const Scale x_{{10, 110}, 0, 100};
    const Scale y_{{-50, 50}, 300, 0};

private:
    TLineSeries series_{nullptr};
};

void ExpectSameLine(const std::vector<PixelPoint>& line, const std::vector<PixelPoint>& expected,
                    const std::string& where)
{
    ASSERT_EQ(line.size(), expected.size()) << where;
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i].x, expected[i].x) << where << " point " << i;
        EXPECT_EQ(line[i].y, expected[i].y) << where << " point " << i;
    }
}

std::string Columns(int first, int last)
{
    return std::to_string(first) + ".." + std::to_string(last);
}

TEST_P(DecimateColumns, KeepsWhatAScanOfEveryColumnKeeps)
{
    const SeriesPoints& points = Points(3);
    for (const auto& [first, last] : {std::pair{0, 100}, std::pair{37, 38}, std::pair{60, 60}}) {
        const std::vector<PixelPoint> expected = ScanEveryColumn(points, x_, y_, first, last);
        ASSERT_NO_FATAL_FAILURE(ExpectSameLine(Decimate(points, x_, y_, first, last), expected, Columns(first, last)));
    }
}

// Pieces of columns worked out in any order, here the last first, join into the same line.
TEST_P(DecimateColumns, InPiecesKeepsWhatAScanOfEveryColumnKeeps)
{
    const SeriesPoints& points = Points(4);
    for (const auto& [first, last] : {std::pair{0, 100}, std::pair{37, 38}, std::pair{60, 60}, std::pair{5, 2}})
        for (std::size_t pieces : {0, 1, 2, 3, 7, 100, 1000}) {
            const std::vector<PixelPoint> expected = ScanEveryColumn(points, x_, y_, first, last);
            PiecewiseDecimation decimation(points, x_, y_, first, last, pieces);
            for (std::size_t k = decimation.pieces(); k > 0; --k)
                decimation.work(k - 1);
            ASSERT_NO_FATAL_FAILURE(ExpectSameLine(decimation.join(), expected,
                                                   Columns(first, last) + " in " + std::to_string(pieces)));
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimateColumns, ::testing::ValuesIn(kCases));

// Columns of millions of points each, drawn from every level of the index up to its largest
// blocks, on small noise with spikes in a few dozen places: a block left out of a column or
// counted in the wrong one moves that column's lowest or highest pixel.
TEST(DecimateLongColumns, KeepWhatAScanOfEveryColumnKeeps)
{
    constexpr int kPoints = 6'000'000;
    std::mt19937 random(9);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::uniform_real_distribution<double> spike(2, 50);
    std::uniform_int_distribution<int> place(0, kPoints - 1);
    std::vector<double> ys(kPoints);
    for (double& y : ys)
        y = noise(random);
    for (int k = 0; k < 60; ++k)
        ys[std::size_t(place(random))] = (k % 2 ? 1 : -1) * spike(random);
    TLineSeries series(nullptr);
    for (int i = 0; i < kPoints; ++i)
        series.AddXY(54.3 + 2.0 * i / kPoints, ys[std::size_t(i)]);
    series.Prepare();
    const SeriesPoints& points = series.Points();
    const Scale x{{10, 110}, 0, 100};
    const Scale y{{-50, 50}, 300, 0};
    for (const auto& [first, last] : {std::pair{0, 100}, std::pair{45, 45}, std::pair{46, 50}}) {
        const std::vector<PixelPoint> expected = ScanEveryColumn(points, x, y, first, last);
        ASSERT_NO_FATAL_FAILURE(ExpectSameLine(Decimate(points, x, y, first, last), expected, Columns(first, last)));
    }
}

}  // namespace
