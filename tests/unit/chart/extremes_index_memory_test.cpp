#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "address_space_limit.h"
#include "chart.h"
#include "decimate.h"
#include "scale.h"

namespace {

constexpr int kPoints = 4'000'000;

void AddWave(TLineSeries& series)
{
    for (int i = 0; i < kPoints; ++i)
        series.AddXY(i, std::sin(i * 0.001));
}

// Exit code 0: the index could not be had and the line is the one drawn with it; 2: the index
// was allocated after all, so the case was not reached; 1: the lines differ.
[[noreturn]] void DecimateWithoutRoomForTheIndex()
{
    const Scale x({0, kPoints}, 0, 640);
    const Scale y({-1, 1}, 300, 0);
    TLineSeries indexed(nullptr);
    AddWave(indexed);
    indexed.Prepare();
    const std::vector<PixelPoint> expected = Decimate(indexed.Points(), x, y, 0, 640);
    TLineSeries series(nullptr);
    AddWave(series);
    series.TrimPoints();
    LimitAddressSpace(0);
    series.Prepare();
    const SeriesPoints& points = series.Points();
    if (points.bytes() > 2 * sizeof(double) * kPoints + (1 << 16))
        _exit(2);
    const std::vector<PixelPoint> line = Decimate(points, x, y, 0, 640);
    bool same = line.size() == expected.size();
    for (std::size_t i = 0; same && i < line.size(); ++i)
        same = line[i].x == expected[i].x && line[i].y == expected[i].y;
    _exit(same ? 0 : 1);
}

// The first repaint after a huge load must not be what runs out of memory: without room for the
// Y extremes index, a series is decimated from its points.
TEST(ExtremesIndexDeathTest, WithoutMemoryForTheIndexTheSameLineIsDrawnFromThePoints)
{
    START_ADDRESS_SPACE_LIMIT_TEST();
    EXPECT_EXIT(DecimateWithoutRoomForTheIndex(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
