/*
 * Times two chart operations on a series of a hundred million points, once with linear and once
 * with logarithmic axes: a repaint that decimates afresh and a search for the point nearest the
 * pointer. Each run sets the axes on a chart it gets by reference, measures, then puts them back
 * to linear for whoever uses that chart next. Registration and summary meet only through the
 * benchmark names, so both build them with the same function.
 */
#include "log_axes_benchmark.h"

#include <QApplication>
#include <QFontMetrics>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "log_axis.h"
#include "readout.h"
#include "readout_benchmark.h"

namespace {

const QSize kFullHd(1920, 1080);
constexpr long kPoints = 100'000'000;

const char* AxesName(LogAxes log)
{
    // Only X is looked at, so logarithmic Y alone would be named linear; the runs here set both
    // axes or neither.
    return log.x ? "logarithmic" : "linear";
}

// Each repaint after the view moved by a millionth of its width, back and forth: every line is
// decimated again, as after a zoom or a scroll. The axes go back to linear afterwards.
void RepaintNewView(benchmark::State& state, LogAxes log)
{
    TChart& chart = NoisyChartOf(kPoints);
    chart.SetLogarithmic(log);
    RenderChart(chart, kFullHd);
    // The step is taken from axis positions rather than values, so that it is the same share of
    // the view on either kind of axis.
    const TAxisRange shown = AxisPositions(chart.VisibleRanges()->Bottom, log.x);
    double step = 1e-6 * (shown.Maximum - shown.Minimum);
    for (auto _ : state) {
        chart.ScrollBy(step, 0);
        step = -step;
        benchmark::DoNotOptimize(RenderChart(chart, kFullHd));
    }
    chart.SetLogarithmic({});
}

void NearestPointQuery(benchmark::State& state, LogAxes log)
{
    TChart& chart = NoisyChartOf(kPoints);
    chart.SetLogarithmic(log);
    // Laid out after the axes are set, as the scales passed to the query depend on them.
    const ChartLayout layout = LayOutChart(chart, kFullHd, QFontMetrics(QApplication::font()));
    const std::vector<QPointF> positions = PointerPositions(layout);
    const QRect& plot = layout.plot;
    std::size_t next = 0;
    for (auto _ : state) {
        const QPointF at = positions[next++ % positions.size()];
        const PointQuery query{at.x(), at.y(), 8, double(plot.left()), double(plot.top()), double(plot.right()),
                               double(plot.bottom())};
        benchmark::DoNotOptimize(NearestChartPoint(chart, layout.xScale(), layout.yScale(), query));
    }
    chart.SetLogarithmic({});
}

std::string Name(const char* what, LogAxes log)
{
    return std::string(what) + "/1920x1080/100000000/" + AxesName(log);
}

}  // namespace

// Linear and logarithmic runs in turns, so that a machine busy for a while slows both alike.
void RegisterLogAxesBenchmarks()
{
    // Both turns register the same names, and the collector keeps one time per name, so the
    // summary shows the second turn.
    for (int turn = 0; turn < 2; ++turn)
        for (const LogAxes log : {LogAxes{}, LogAxes{true, true}}) {
            benchmark::RegisterBenchmark(Name("RepaintAxes", log).c_str(),
                                         [log](benchmark::State& s) { RepaintNewView(s, log); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("NearestPointAxes", log).c_str(),
                                         [log](benchmark::State& s) { NearestPointQuery(s, log); })
                ->Unit(benchmark::kMicrosecond);
        }
}

void PrintLogAxesSummary(const std::function<double(const std::string&)>& milliseconds)
{
    // A name that was not run, as under a filter, comes back as NAN from the collector and is
    // printed so.
    const double linear = milliseconds(Name("RepaintAxes", {}));
    const double log = milliseconds(Name("RepaintAxes", {true, true}));
    std::printf("\nrepaint of 100 million points at 1920x1080, decimated afresh: linear %.2f ms, both axes "
                "logarithmic %.2f ms, %.2fx (goal: at most 1.5x)\n",
                linear, log, log / linear);
    std::printf("nearest-point query at 100 million, 1920x1080: linear %.4f ms, both axes logarithmic %.4f ms "
                "(goal: at most 1 ms)\n",
                milliseconds(Name("NearestPointAxes", {})), milliseconds(Name("NearestPointAxes", {true, true})));
}
