#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "count_pixels.h"

namespace {

// The device pixels, along one axis, that filling the logical pixel at a position covers: those
// whose centres lie inside it.
std::vector<int> DevicePixelsOf(int logical, double ratio)
{
    std::vector<int> pixels;
    for (int k = int(std::floor(logical * ratio)) - 1; k <= int(std::ceil((logical + 1) * ratio)); ++k)
        if (k + 0.5 >= logical * ratio && k + 0.5 < (logical + 1) * ratio)
            pixels.push_back(k);
    return pixels;
}

// The device pixels of a colour in one device column, or row, between two positions.
std::vector<int> ColumnRun(const QImage& image, int x, int from, int to, QRgb colour)
{
    std::vector<int> run;
    for (int y = from; y <= to; ++y)
        if (image.pixel(x, y) == colour)
            run.push_back(y);
    return run;
}

std::vector<int> RowRun(const QImage& image, int y, int from, int to, QRgb colour)
{
    std::vector<int> run;
    for (int x = from; x <= to; ++x)
        if (image.pixel(x, y) == colour)
            run.push_back(x);
    return run;
}

// Whether a run of device pixels is as wide as one logical pixel: at a whole ratio exactly its
// device pixels, the ones a fill of it covers; at a fractional ratio, where a logical pixel's
// share of device pixels alternates, a run without gaps of either share that touches them.
::testing::AssertionResult OneLogicalPixel(const std::vector<int>& run, int logical, double ratio)
{
    const std::vector<int> fill = DevicePixelsOf(logical, ratio);
    if (ratio == std::floor(ratio)) {
        if (run == fill)
            return ::testing::AssertionSuccess();
    } else if (!run.empty() && run.back() - run.front() + 1 == int(run.size()) &&
               int(run.size()) >= int(std::floor(ratio)) && int(run.size()) <= int(std::ceil(ratio)) &&
               run.front() <= fill.back() + 1 && run.back() >= fill.front() - 1) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "device pixels";
    for (int k : run)
        failure << " " << k;
    failure << " for the logical pixel's";
    for (int k : fill)
        failure << " " << k;
    return failure;
}

// A level line across the middle of the plot, at screen scales of 1, 1.25, 1.5 and 2: the line
// and the wall's outline are one logical pixel wide.
TEST(ScaledScreen, LinesAndTheOutlineAreOneLogicalPixelWide)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    series.AddXY(0, 5);
    series.AddXY(10, 5);
    const QSize size(641, 305);
    const ChartLayout layout = LayOutChart(chart, size, QFontMetrics(QApplication::font()));
    const int row = qRound(layout.yScale().toPixel(5));
    const int middle = (layout.plot.left() + layout.plot.right()) / 2;
    const QRgb line = Rgb(series.SeriesColor());
    const QRgb outline = QApplication::palette().color(QPalette::WindowText).rgb();
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        const QImage image = RenderChart(chart, size, PointSelection::Decimated, ratio);
        ASSERT_EQ(image.height(), qRound(size.height() * ratio));
        const int across = DevicePixelsOf(middle, ratio).front();
        EXPECT_TRUE(OneLogicalPixel(ColumnRun(image, across, int((row - 3) * ratio), int((row + 4) * ratio), line),
                                    row, ratio))
            << "the line at a ratio of " << ratio;
        const int left = layout.plot.left();
        const int down = DevicePixelsOf(layout.plot.top() + 40, ratio).front();
        EXPECT_TRUE(OneLogicalPixel(RowRun(image, down, int((left - 2) * ratio), int((left + 3) * ratio), outline),
                                    left, ratio))
            << "the outline at a ratio of " << ratio;
        const int bottom = layout.plot.bottom();
        EXPECT_TRUE(OneLogicalPixel(
            ColumnRun(image, across, int((bottom - 2) * ratio), int((bottom + 1) * ratio), outline), bottom, ratio))
            << "the outline at a ratio of " << ratio;
    }
}

}  // namespace
