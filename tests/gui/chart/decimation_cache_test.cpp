#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "chart.h"
#include "chart_native.h"

namespace {

// Two noisy series with points at the corners of their ranges, so that points added inside
// change the drawing but not the axes; long enough to be decimated side by side.
struct TwoSeries {
    static constexpr int kPoints = 100000;
    TwoSeries()
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> noise(-1, 1);
        for (auto* series : {&a, &b}) {
            series->SetParentChart(&chart);
            for (int i = 0; i <= kPoints; ++i)
                series->AddXY(double(i) / kPoints, i == 0 ? -2 : i == kPoints ? 2 : noise(random));
        }
    }
    TChart chart{nullptr};
    TLineSeries a{nullptr};
    TLineSeries b{nullptr};
    QSize size{641, 305};
};

struct Change {
    const char* name;
    std::function<void(TwoSeries&)> apply;
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

const Change kChanges[] = {
    {"PointAddedInOrder", [](TwoSeries& s) { s.a.AddXY(1, -1.9); }},
    {"PointAddedInsideTheRanges", [](TwoSeries& s) { s.a.AddXY(0.5, 1.9); }},
    {"Zoomed", [](TwoSeries& s) { s.chart.ZoomTo({{0.2, 0.3}, {-0.5, 0.5}}); }},
    {"ZoomedVertically", [](TwoSeries& s) { s.chart.ZoomTo({{0, 1}, {-0.5, 0.5}}); }},
    {"Scrolled", [](TwoSeries& s) { s.chart.ScrollBy(0.01, 0); }},
    {"Resized", [](TwoSeries& s) { s.size = {800, 400}; }},
    {"SeriesHiddenThenShown",
     [](TwoSeries& s) {
         s.b.SetActive(false);
         RenderChart(s.chart, s.size);
         s.b.SetActive(true);
     }},
    {"SeriesTakenOffAndAnotherAdded",
     [](TwoSeries& s) {
         s.a.SetParentChart(nullptr);
         auto* other = new TLineSeries(&s.chart);
         other->SetParentChart(&s.chart);
         for (int i = 0; i <= 20000; ++i)
             other->AddXY(i / 20000.0, i % 2 ? 1.0 : -1.0);
     }},
};

class DecimationCache : public ::testing::TestWithParam<Change> {};

// What a repaint keeps for the next one must never outlive a change: after each, the chart
// draws what drawing every point afresh draws.
TEST_P(DecimationCache, RepaintAfterAChangeDrawsTheChangedChart)
{
    TwoSeries s;
    RenderChart(s.chart, s.size);
    GetParam().apply(s);
    const QImage repainted = RenderChart(s.chart, s.size);
    EXPECT_EQ(repainted, RenderChart(s.chart, s.size, PointSelection::EveryPoint));
}

INSTANTIATE_TEST_SUITE_P(Changes, DecimationCache, ::testing::ValuesIn(kChanges));

}  // namespace
