/*
 * Times the decimation of one series of a hundred million points into a few wide pixel columns,
 * then works out by arithmetic alone what finding the Y extremes of such columns would read.
 * Registration and summary are tied together only by the benchmark names, so the summary has to
 * come after the run. The series belongs to the noisy chart that the readout benchmarks share, so
 * whoever asks first pays for building it.
 */
#include "long_columns_benchmark.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "chart.h"
#include "decimate.h"
#include "readout_benchmark.h"
#include "scale.h"

namespace {

constexpr long kPoints = 100'000'000;
constexpr int kColumnCounts[] = {20, 100, 2000};

std::string Name(int columns)
{
    // The summary looks a time up by this exact text, such as DecimateLongColumns/100000000/20, so
    // registration builds it here too.
    return "DecimateLongColumns/" + std::to_string(kPoints) + "/" + std::to_string(columns);
}

// The points of the one series of NoisyChartOf(kPoints), arranged and indexed.
const SeriesPoints& LongSeries()
{
    return NoisyChartOf(kPoints).Series(0)->Points();
}

// Every point's X lies in (0, 1]: the columns 0..columns-1 span it.
void DecimateLongColumns(benchmark::State& state, int columns)
{
    const SeriesPoints& points = LongSeries();
    const Scale x({0, 1}, 0, columns - 1);
    // The wave runs from 50 to 250 and the noise adds at most 10 either way, so every Y fits in
    // this range.
    const Scale y({30, 270}, 1000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Decimate(points, x, y, 0, columns - 1));
}

// What the extremes of columns equally many points wide read in all, n points across them.
SeriesPoints::ExtremesReads ReadsOfColumns(std::size_t n, std::size_t columns)
{
    SeriesPoints::ExtremesReads total;
    for (std::size_t c = 0; c < columns; ++c) {
        // Multiplying before dividing leaves no gaps and ends the last column at n: 10 points in 3
        // columns give 0-3, 3-6 and 6-10.
        const SeriesPoints::ExtremesReads reads =
            SeriesPoints::ReadsOfExtremes(c * n / columns, (c + 1) * n / columns);
        total.points += reads.points;
        total.entries += reads.entries;
    }
    return total;
}

void PrintReads(std::size_t n, std::size_t columns)
{
    const SeriesPoints::ExtremesReads reads = ReadsOfColumns(n, columns);
    std::printf("  %.0e points across %4zu columns: %9zu index entries (%6.1f a column, %7.1f KiB), %7zu Y values "
                "(%4.1f a column)\n",
                double(n), columns, reads.entries, double(reads.entries) / double(columns),
                double(reads.entries * sizeof(TAxisRange)) / 1024, reads.points,
                double(reads.points) / double(columns));
}

}  // namespace

void RegisterLongColumnsBenchmarks()
{
    for (int columns : kColumnCounts)
        benchmark::RegisterBenchmark(Name(columns).c_str(),
                                     [columns](benchmark::State& s) { DecimateLongColumns(s, columns); })
            ->Unit(benchmark::kMillisecond);
}

void PrintLongColumnsSummary(const std::function<double(const std::string&)>& milliseconds)
{
    std::printf("\ndecimation of 1e8 points in memory, ms:");
    for (int columns : kColumnCounts)
        std::printf("  %d columns %.3f", columns, milliseconds(Name(columns)));
    std::printf("\n");
    std::printf("Y extremes of every column of one repaint, read (searches for the column ends aside):\n");
    for (std::size_t columns : {500, 1000, 2000})
        PrintReads(10'000'000'000, columns);
    // 5 million points a column, the same width as 1e10 points across 2000 columns.
    PrintReads(kPoints, 20);
    std::printf("index of extremes: %.4f bytes a point, %.2f GB at 1e10 points (the points: 160 GB)\n",
                SeriesPoints::kIndexBytesPerPoint, SeriesPoints::kIndexBytesPerPoint * 1e10 / 1e9);
}
