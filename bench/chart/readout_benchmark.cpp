/*
 * Builds charts of a noisy wave and times two things on them: the search for the point nearest the
 * pointer, and full repaints of the widget with the pointer in different places. Each chart is
 * made at the first request for its size and then shared by later benchmarks, so a benchmark that
 * changes its state has to put it back. Pointer positions come from the noise-free wave through
 * the layout's scales, which keeps them near the line. The summary finds the measured times by
 * benchmark name.
 */
#include "readout_benchmark.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "readout.h"

namespace {

const QSize kFullHd(1920, 1080);
// The repaint benchmarks take the last entry by its index, while their names and the summary spell
// out 100000000, so these must change together.
constexpr long kSizes[] = {1000, 1000000, 100000000};

}  // namespace

// A sine over 0..1 with noise across a tenth of its height: at a hundred million points a solid
// band, the densest crowd of points about the pointer the search meets. Every X and Y is above
// zero, so that logarithmic axes show every point too.
TChart& NoisyChartOf(long n)
{
    static std::map<long, std::unique_ptr<TChart>> charts;
    static TComponent owner(nullptr);
    // A size not seen before gets an empty entry here, which is filled below; later calls return
    // the same chart, so references to it stay valid.
    auto& chart = charts[n];
    if (!chart) {
        chart = std::make_unique<TChart>(nullptr);
        chart->SetBounds(0, 0, kFullHd.width(), kFullHd.height());
        auto* series = new TLineSeries(&owner);
        series->SetParentChart(chart.get());
        // The fixed seed gives the same points on every run, so timings can be compared.
        std::mt19937 random(1);
        std::uniform_real_distribution<double> noise(-10, 10);
        for (long i = 0; i < n; ++i) {
            // Counting from 1 keeps X above zero and ascending: for 1000 points it runs from 0.001
            // to 1.
            const double x = double(i + 1) / double(n);
            series->AddXY(x, NoisyWave(x) + noise(random));
        }
        // Drawn once at a small size, so that what a first drawing has to prepare is not charged
        // to a timed loop.
        RenderChart(*chart, {64, 64});
    }
    return *chart;
}

double NoisyWave(double x)
{
    // Three full periods over 0..1; the first crest is at x = 1/12, where the sine is 1 and the
    // result 250.
    return 150 + 100 * std::sin(6 * M_PI * x);
}

std::vector<QPointF> PointerPositions(const ChartLayout& layout)
{
    std::vector<QPointF> positions;
    std::mt19937 random(2);
    std::uniform_real_distribution<double> across(layout.plot.left(), layout.plot.right());
    std::uniform_real_distribution<double> off(-12, 12);
    const Scale x = layout.xScale();
    const Scale y = layout.yScale();
    for (int i = 0; i < 256; ++i) {
        const double px = across(random);
        // From pixel to X value, to the wave's Y there, and back to a pixel, then up to 12 pixels
        // above or below it.
        positions.emplace_back(px, y.toPixel(NoisyWave(x.toValue(px))) + off(random));
    }
    return positions;
}

namespace {

void NearestPointQuery(benchmark::State& state, long n)
{
    const TChart& chart = NoisyChartOf(n);
    const ChartLayout layout = LayOutChart(chart, kFullHd, QFontMetrics(QApplication::font()));
    const std::vector<QPointF> positions = PointerPositions(layout);
    const QRect& plot = layout.plot;
    std::size_t next = 0;
    for (auto _ : state) {
        // Goes round the prepared positions, so the time is an average over many places and making
        // them is not timed.
        const QPointF at = positions[next++ % positions.size()];
        const PointQuery query{at.x(), at.y(), 8, double(plot.left()), double(plot.top()), double(plot.right()),
                               double(plot.bottom())};
        benchmark::DoNotOptimize(NearestChartPoint(chart, layout.xScale(), layout.yScale(), query));
    }
}

enum class Pointer { Away, Resting, Moving };

// Full repaints of the chart's widget, as an expose asks for them: with the pointer off the chart
// (no readout), resting on the line (a readout shown), and moved to a new place before each.
void RepaintWithReadout(benchmark::State& state, Pointer pointer)
{
    TChart& chart = NoisyChartOf(kSizes[2]);
    QWidget* widget = NativeWidget(chart);
    const ChartLayout layout = LayOutChart(chart, widget->size(), widget->fontMetrics());
    const std::vector<QPointF> positions = PointerPositions(layout);
    const auto moveTo = [widget](QPointF at) {
        // sendEvent delivers the event before it returns, so it can live on the stack and the
        // widget has handled the move before the next render.
        QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(widget, &event);
    };
    moveTo(pointer == Pointer::Away ? QPointF(-100, -100) : positions[0]);
    QImage image(widget->size(), QImage::Format_RGB32);
    std::size_t next = 0;
    for (auto _ : state) {
        // The move is inside the timed loop, so this case pays for handling the event as well as
        // for the repaint.
        if (pointer == Pointer::Moving)
            moveTo(positions[next++ % positions.size()]);
        widget->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    // The chart outlives this benchmark, so the pointer is taken off it again and the next one
    // starts without a readout.
    moveTo(QPointF(-100, -100));
}

}  // namespace

void RegisterReadoutBenchmarks()
{
    for (long n : kSizes)
        benchmark::RegisterBenchmark(("NearestPoint/1920x1080/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s) { NearestPointQuery(s, n); })
            ->Unit(benchmark::kMicrosecond);
    const std::pair<const char*, Pointer> pointers[] = {
        {"away", Pointer::Away}, {"resting", Pointer::Resting}, {"moving", Pointer::Moving}};
    // The lambda copies the pointer case, since it runs after this array is gone.
    for (const auto& [name, pointer] : pointers)
        benchmark::RegisterBenchmark((std::string("RepaintReadout/1920x1080/100000000/") + name).c_str(),
                                     [pointer = pointer](benchmark::State& s) { RepaintWithReadout(s, pointer); })
            ->Unit(benchmark::kMillisecond);
}

void PrintReadoutSummary(const std::function<double(const std::string&)>& milliseconds)
{
    std::printf("\nnearest-point query at 1920x1080, one core, ms:");
    for (long n : kSizes)
        std::printf("  %ld points %.4f", n, milliseconds("NearestPoint/1920x1080/" + std::to_string(n)));
    std::printf("\n100 million / 1 thousand nearest-point query: %.2fx (goal: at most 1 ms at 100 million)\n",
                milliseconds("NearestPoint/1920x1080/100000000") / milliseconds("NearestPoint/1920x1080/1000"));
    // The repaint without a readout is the base of both ratios: 20 ms away and 22 ms resting print
    // as 1.10x.
    const double away = milliseconds("RepaintReadout/1920x1080/100000000/away");
    std::printf("repaint of 100 million points at 1920x1080: %.2f ms without the readout; with it shown %.2fx, "
                "with the pointer moved before each %.2fx (goal: about 1x)\n",
                away, milliseconds("RepaintReadout/1920x1080/100000000/resting") / away,
                milliseconds("RepaintReadout/1920x1080/100000000/moving") / away);
}
