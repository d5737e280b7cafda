#include <QImage>
#include <gtest/gtest.h>

#include "chart.h"
#include "chart_native.h"
#include "count_pixels.h"

namespace {

const QRgb kLime = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Two points on one pixel used to be drawn as one, and the colours of the segments after them
// then came from the point before each: the long segment here was drawn lime.
TEST(PointColours, ASegmentTakesTheColourOfThePointItEndsAtAfterTwoPointsOnOnePixel)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    series.AddXY(0, 0);
    series.AddXY(1e-9, 0, "", clLime);
    series.AddXY(1, 1, "", clBlue);
    const QImage image = RenderChart(chart, {641, 305});
    EXPECT_GT(CountPixels(image, kBlue), 200);
    EXPECT_EQ(CountPixels(image, kLime), 0);
}

TEST(PointColours, ASeriesOfOnePointShowsItInItsColour)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    series.AddXY(3, 4, "", clBlue);
    EXPECT_EQ(CountPixels(RenderChart(chart, {641, 305}), kBlue), 1);
}

}  // namespace
