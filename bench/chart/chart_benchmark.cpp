// The chart's repaint and load costs. Repaints an offscreen image at the layout's size and at
// full HD with three series of a thousand, a million and ten million points, both with nothing
// changed since the last repaint (the decimated lines come from the chart's cache) and after a
// change of view (decimated afresh, the long series side by side on threads as the chart does);
// times the first repaint after three series of ten million points were added, and after two
// thousand series of ten thousand points were; draws a million
// points undecimated for comparison; loads a million points in ascending,
// descending and random X order through the series file reader; the readout (see
// readout_benchmark.h); the logarithmic axes (see log_axes_benchmark.h); and columns of
// millions of points (see long_columns_benchmark.h). Prints the ratios that matter
// after the table.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_native.h"
#include "line_by_line_reader.h"
#include "log_axes_benchmark.h"
#include "long_columns_benchmark.h"
#include "readout_benchmark.h"

namespace fs = std::filesystem;

namespace {

constexpr long kLoadPoints = 1'000'000;

// Three periods of a sine over 0..1: the same picture whatever the number of points, so that
// repaints of different sizes light the same pixels and differ only in what finding them costs.
// (Noise would make a million points a solid band, which costs more pixels, not more points.)
double Wave(double x, int series)
{
    return 100 * std::sin(6 * M_PI * x + series);
}

// Three series of n points each over 0..1, built once per size.
TChart& ChartOf(long n)
{
    static std::map<long, std::unique_ptr<TChart>> charts;
    static TComponent owner(nullptr);
    auto& chart = charts[n];
    if (!chart) {
        chart = std::make_unique<TChart>(nullptr);
        for (int s = 0; s < 3; ++s) {
            auto* series = new TLineSeries(&owner);
            series->SetParentChart(chart.get());
            for (long i = 0; i < n; ++i)
                series->AddXY(double(i) / double(n), Wave(double(i) / double(n), s));
        }
        RenderChart(*chart, {64, 64});
    }
    return *chart;
}

void Repaint(benchmark::State& state, long points, QSize size, PointSelection selection)
{
    TChart& chart = ChartOf(points);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderChart(chart, size, selection));
}

// Each repaint after the view moved by a hundredth of a pixel, back and forth: what the first
// repaint after a zoom, a scroll or new points costs, when every line is decimated again.
void RepaintNewView(benchmark::State& state, long points, QSize size)
{
    TChart& chart = ChartOf(points);
    double step = 1e-5;
    for (auto _ : state) {
        chart.ScrollBy(step, 0);
        step = -step;
        benchmark::DoNotOptimize(RenderChart(chart, size));
    }
    chart.UndoZoom();
}

// The first repaint after three series of n points were added: the Y extremes index of each
// built and each decimated for the first time, what a user waits for after a load.
void FirstView(benchmark::State& state, long points, QSize size)
{
    for (auto _ : state) {
        state.PauseTiming();
        TChart chart(nullptr);
        TComponent owner(nullptr);
        for (int s = 0; s < 3; ++s) {
            auto* series = new TLineSeries(&owner);
            series->SetParentChart(&chart);
            for (long i = 0; i < points; ++i)
                series->AddXY(double(i) / double(points), Wave(double(i) / double(points), s));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(RenderChart(chart, size));
        state.PauseTiming();
        chart.FreeAllSeries();
        state.ResumeTiming();
    }
}

// The first repaint of many small series at once, as after loading thousands of files: each is
// arranged, decimated and drawn.
void FirstViewOfMany(benchmark::State& state, int seriesCount, long points, QSize size)
{
    for (auto _ : state) {
        state.PauseTiming();
        TChart chart(nullptr);
        TComponent owner(nullptr);
        for (int s = 0; s < seriesCount; ++s) {
            auto* series = new TLineSeries(&owner);
            series->SetParentChart(&chart);
            for (long i = 0; i < points; ++i)
                series->AddXY(double(i) / double(points), Wave(double(i) / double(points), s % 3) + 0.01 * s);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(RenderChart(chart, size));
        state.PauseTiming();
        chart.FreeAllSeries();
        state.ResumeTiming();
    }
}

enum Order { Ascending, Descending, Random };
const char* const kOrderNames[] = {"ascending", "descending", "random"};

std::vector<double> XsInOrder(Order order)
{
    std::vector<double> xs(kLoadPoints);
    for (long i = 0; i < kLoadPoints; ++i)
        xs[i] = double(i) * 0.001;
    if (order == Descending)
        std::reverse(xs.begin(), xs.end());
    if (order == Random)
        std::shuffle(xs.begin(), xs.end(), std::mt19937(5));
    return xs;
}

std::string SeriesFile(Order order)
{
    static const fs::path dir = fs::temp_directory_path() / ("seriesplot-bench-chart-" + std::to_string(::getpid()));
    const fs::path path = dir / (std::string("s-") + kOrderNames[order] + ".dat");
    if (!fs::exists(path)) {
        fs::create_directories(dir);
        std::FILE* out = std::fopen(path.c_str(), "w");
        int i = 0;
        for (double x : XsInOrder(order))
            std::fprintf(out, "%.10g %.10g\n", x, Wave(x / 1000, 0) + double(i++ % 97));
        std::fclose(out);
    }
    return path.string();
}

// Reading a file into a series, up to the series being in order and ready to draw.
void LoadFile(benchmark::State& state)
{
    const std::string name = SeriesFile(static_cast<Order>(state.range(0)));
    for (auto _ : state) {
        TLineSeries series(nullptr);
        ReadSeriesFile(name, [&series](double x, double y) { series.AddXY(x, y); });
        series.Prepare();
        benchmark::DoNotOptimize(series.Points().x());
    }
    state.counters["ns/point"] = benchmark::Counter(double(kLoadPoints), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}

// The series alone, without reading text: what ordering costs on its own.
void AddPoints(benchmark::State& state)
{
    const std::vector<double> xs = XsInOrder(static_cast<Order>(state.range(0)));
    for (auto _ : state) {
        TLineSeries series(nullptr);
        for (double x : xs)
            series.AddXY(x, x);
        series.Prepare();
        benchmark::DoNotOptimize(series.Points().x());
    }
    state.counters["ns/point"] = benchmark::Counter(double(kLoadPoints), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}

// Collects each benchmark's time per iteration, in milliseconds, for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                                     benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    double at(const std::string& name) const
    {
        auto it = milliseconds.find(name);
        return it == milliseconds.end() ? NAN : it->second;
    }
    std::map<std::string, double> milliseconds;
};

double BytesPerStoredPoint(long n)
{
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    auto series = std::make_unique<TLineSeries>(nullptr);
    for (long i = 0; i < n; ++i)
        series->AddXY(double(i) / double(n), Wave(double(i) / double(n), 0));
    series->TrimPoints();
    series->Prepare();
    const std::size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    return double(after - before) / double(n);
}

void Summarise(const Collector& c)
{
    // Cached: nothing changed since the last repaint. New view: the first repaint after a change.
    const std::pair<const char*, const char*> kinds[] = {{"Repaint/", "cached"}, {"RepaintNewView/", "new view"}};
    for (const auto& [prefix, title] : kinds) {
        std::printf("\nrepaint, %s, 3 series each, ms: %10s %10s %10s\n", title, "1 thousand", "1 million",
                    "10 million");
        for (const char* size : {"641x305", "1920x1080"}) {
            std::printf("  %-40s", size);
            for (long n : {1000L, 1000000L, 10000000L})
                std::printf(" %10.2f", c.at(prefix + std::string(size) + "/" + std::to_string(n)));
            std::printf("\n");
        }
        for (const char* size : {"641x305", "1920x1080"})
            std::printf("10 million / 1 thousand repaint, %-8s at %-9s %6.2fx (goal: at most 3)\n", title, size,
                        c.at(prefix + std::string(size) + "/10000000") / c.at(prefix + std::string(size) + "/1000"));
    }
    for (const char* size : {"641x305", "1920x1080"}) {
        const double first = c.at("FirstView/" + std::string(size) + "/10000000/iterations:5");
        std::printf("first repaint after adding 3 x 10 million points at %-9s %7.2f ms (%.1f%% of loading them)\n", size,
                    first, 100 * first / (30 * c.at("LoadFile/0")));
    }
    std::printf("\n");
    std::printf("undecimated / decimated (new view), 1 million at 641x305: %.1fx\n",
                c.at("RepaintEveryPoint/641x305/1000000") / c.at("RepaintNewView/641x305/1000000"));
    const double ascending = c.at("LoadFile/0");
    for (int order = 0; order < 3; ++order) {
        const std::string o = std::to_string(order);
        std::printf("load 1 million %-10s: %6.1f ns/point from a file (%.2fx ascending), %5.1f ns/point adding alone\n",
                    kOrderNames[order], c.at("LoadFile/" + o) * 1e6 / kLoadPoints,
                    c.at("LoadFile/" + o) / ascending, c.at("AddPoints/" + o) * 1e6 / kLoadPoints);
    }
    std::printf("(goal: descending and random from a file within 3x of ascending)\n");
    std::printf("memory per stored point, 10 million points: %.2f bytes (goal: at most 17)\n",
                BytesPerStoredPoint(10'000'000));
    PrintReadoutSummary([&c](const std::string& name) { return c.at(name); });
    PrintLogAxesSummary([&c](const std::string& name) { return c.at(name); });
    PrintLongColumnsSummary([&c](const std::string& name) { return c.at(name); });
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (QSize size : {QSize(641, 305), QSize(1920, 1080)}) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        for (long n : {1000L, 1000000L, 10000000L})
            benchmark::RegisterBenchmark(("Repaint/" + name + "/" + std::to_string(n)).c_str(),
                                         [n, size](benchmark::State& s) { Repaint(s, n, size, PointSelection::Decimated); })
                ->Unit(benchmark::kMillisecond);
        for (long n : {1000L, 1000000L, 10000000L})
            benchmark::RegisterBenchmark(("RepaintNewView/" + name + "/" + std::to_string(n)).c_str(),
                                         [n, size](benchmark::State& s) { RepaintNewView(s, n, size); })
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FirstView/" + name + "/10000000").c_str(),
                                     [size](benchmark::State& s) { FirstView(s, 10000000, size); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("FirstViewOfMany/" + name + "/2000x10000").c_str(),
                                     [size](benchmark::State& s) { FirstViewOfMany(s, 2000, 10000, size); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("RepaintEveryPoint/641x305/1000000",
                                 [](benchmark::State& s) { Repaint(s, 1000000, {641, 305}, PointSelection::EveryPoint); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadFile", LoadFile)->DenseRange(Ascending, Random)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AddPoints", AddPoints)->DenseRange(Ascending, Random)->Unit(benchmark::kMillisecond);
    RegisterReadoutBenchmarks();
    RegisterLogAxesBenchmarks();
    RegisterLongColumnsBenchmarks();

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    Summarise(collector);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(fs::temp_directory_path() / ("seriesplot-bench-chart-" + std::to_string(::getpid())), ignored);
    return 0;
}
