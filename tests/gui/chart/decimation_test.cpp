#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_native.h"
#include "count_pixels.h"

namespace {

using Curve = std::function<double(double)>;

// How the points lie along X: evenly, or crowded towards 0 (the cube of even steps).
enum class Spacing { Even, Cubed };

struct DataSet {
    const char* name;
    int points;
    std::vector<Curve> curves;  // one series each, over x in [0, 1)
    Spacing spacing = Spacing::Even;
};

std::mt19937 random_(11);
double Noise()
{
    return std::uniform_real_distribution<double>(-1, 1)(random_);
}

// Lines that all cross one another, each a little steeper than the one before.
std::vector<Curve> CrossingLines(int count)
{
    std::vector<Curve> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back([i](double x) { return (i % 2 == 0 ? 1 : -1) * (x - 0.5) * (1 + i * 0.05) + 0.2 * Noise(); });
    return lines;
}

const DataSet kDataSets[] = {
    {"Smooth", 200000, {[](double x) { return std::sin(6.283 * 3 * x); }}},
    {"Noisy", 300000, {[](double x) { return x + 0.3 * Noise(); }}},
    {"Spikes", 250000, {[](double x) { return std::fmod(x * 997, 1.0) < 0.0005 ? 50.0 * Noise() : 0.01 * Noise(); }}},
    {"Steps", 100000, {[](double x) { return std::floor(x * 7); }}},
    {"TwoCrossing", 150000, {[](double x) { return x + 0.05 * Noise(); }, [](double x) { return 1 - x + 0.05 * Noise(); }}},
    {"Sparse", 300, {[](double x) { return std::cos(20 * x); }}},
    {"UnevenX", 50000, {[](double x) { return std::sin(40 * x * x); }}, Spacing::Cubed},
    // About one point per column at full HD, each a pixel or less above the one before: runs of
    // one pixel whose joins light nothing but their ends.
    {"GentleSlope", 1700, {[](double x) { return x; }}},
    // Level runs of about one point per column that fall by hundreds of pixels from one column
    // to the next: the foot of each fall is a run of one pixel between a long steep join and a
    // join that lights only its ends.
    {"SteepFalls", 1500, {[](double x) { return -std::floor(x * 3); }}},
    // Enough lines on one another that threads draw runs of them side by side, where the last
    // line to reach a pixel must still be the one seen.
    {"ManyCrossing", 6000, CrossingLines(48)},
};

void PrintTo(const DataSet& data, std::ostream* out)
{
    *out << data.name;
}

class Decimation : public ::testing::TestWithParam<DataSet> {
protected:
    void SetUp() override
    {
        const DataSet& data = GetParam();
        for (const Curve& curve : data.curves) {
            auto* series = new TLineSeries(&owner_);
            series->SetParentChart(&chart_);
            for (int i = 0; i < data.points; ++i) {
                double x = double(i) / data.points;
                if (data.spacing == Spacing::Cubed)
                    x = x * x * x;
                series->AddXY(x, curve(x));
            }
        }
    }

    // Every differing pixel, so that a failure shows where.
    static std::vector<std::string> Differences(const QImage& a, const QImage& b)
    {
        std::vector<std::string> differences;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && differences.size() < 10)
                    differences.push_back(std::to_string(x) + "," + std::to_string(y));
        return differences;
    }

    void expectSameDrawing(QSize size, double devicePixelRatio = 1)
    {
        const QImage decimated = RenderChart(chart_, size, PointSelection::Decimated, devicePixelRatio);
        const QImage every = RenderChart(chart_, size, PointSelection::EveryPoint, devicePixelRatio);
        EXPECT_EQ(Differences(decimated, every), std::vector<std::string>{}) << "at a ratio of " << devicePixelRatio;
    }

    TComponent owner_{nullptr};
    TChart chart_{nullptr};
};

TEST_P(Decimation, DrawsTheSamePixelsAsEveryPoint)
{
    expectSameDrawing({641, 305});
    expectSameDrawing({1920, 1080});
}

// On a scaled screen the lines are a logical pixel wide: the decimated line must still light
// every device pixel that joining every point does, and no other.
TEST_P(Decimation, DrawsTheSamePixelsAsEveryPointOnAScaledScreen)
{
    for (double ratio : {2.0, 1.5, 1.25}) {
        expectSameDrawing({641, 305}, ratio);
        expectSameDrawing({960, 540}, ratio);
    }
}

TEST_P(Decimation, DrawsTheSamePixelsAsEveryPointWhenZoomed)
{
    const TChartRanges all = *chart_.AutomaticRanges();
    const double width = all.Bottom.Maximum - all.Bottom.Minimum;
    const double height = all.Left.Maximum - all.Left.Minimum;
    chart_.ZoomTo({{all.Bottom.Minimum + 0.3 * width, all.Bottom.Minimum + 0.35 * width},
                   {all.Left.Minimum + 0.2 * height, all.Left.Minimum + 0.7 * height}});
    expectSameDrawing({641, 305});
}

// X from 0 and Y of either sign: the logarithmic axes leave points out, and the decimated line of
// the others must light the pixels that joining each of them does.
TEST_P(Decimation, DrawsTheSamePixelsAsEveryPointOnLogarithmicAxes)
{
    for (const LogAxes log : {LogAxes{true, false}, LogAxes{false, true}, LogAxes{true, true}}) {
        chart_.SetLogarithmic(log);
        if (!chart_.AutomaticRanges())
            continue;
        SCOPED_TRACE(std::string("logarithmic ") + (log.x ? "X" : "") + (log.y ? "Y" : ""));
        expectSameDrawing({641, 305});
        expectSameDrawing({1920, 1080});
        expectSameDrawing({641, 305}, 1.5);
        const TChartRanges all = *chart_.AutomaticRanges();
        chart_.ZoomAbout(0.05, std::sqrt(all.Bottom.Minimum * all.Bottom.Maximum),
                         std::sqrt(all.Left.Minimum * all.Left.Maximum));
        expectSameDrawing({641, 305});
    }
}

INSTANTIATE_TEST_SUITE_P(DataSets, Decimation, ::testing::ValuesIn(kDataSets));

TEST(Decimation, HiddenSeriesAreNotDrawn)
{
    TChart chart(nullptr);
    TLineSeries red(nullptr), green(nullptr);
    red.SetParentChart(&chart);
    green.SetParentChart(&chart);
    for (int i = 0; i < 1000; ++i) {
        red.AddXY(i, i % 10);
        green.AddXY(i, 100 + i % 10);
    }
    green.SetActive(false);
    const QImage image = RenderChart(chart, {641, 305});
    EXPECT_GT(CountPixels(image, Rgb(red.SeriesColor())), 1000);
    EXPECT_EQ(CountPixels(image, Rgb(green.SeriesColor())), 0);
}

}  // namespace
