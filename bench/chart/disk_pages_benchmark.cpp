// What the chart reads of points mapped from a disk-backed file, interaction by interaction: a
// series of 3e8 points (or as many as the first argument says) is put on a disk-backed file, its
// index made, and before each interaction every page of its points is written back and taken
// out of memory; the pages of X and Y in memory after it, the major page faults it took and its
// time are printed. The interactions: full-view repaints at two sizes, a wheel step, a scroll, a
// zoom into a thousandth of the view, the readout at a few pointer positions and the nearest
// point in a series stepped to, a return to the automatic ranges, and logarithmic axes that
// every point has a place on. A second series whose first point has no place on a logarithmic X
// axis shows what making its shown points reads (every page) when the second argument is "copy".
#include <QApplication>
#include <QFontMetrics>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "readout.h"

namespace {

const std::size_t kPage = std::size_t(::sysconf(_SC_PAGESIZE));

// The pages of values that are in memory.
std::size_t ResidentPages(const double* values, std::size_t count)
{
    const auto first = reinterpret_cast<std::uintptr_t>(values) / kPage * kPage;
    const auto last = reinterpret_cast<std::uintptr_t>(values + count);
    std::vector<unsigned char> resident((last - first + kPage - 1) / kPage);
    if (::mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0)
        return 0;
    std::size_t pages = 0;
    for (unsigned char page : resident)
        pages += page & 1;
    return pages;
}

// The mapping of the file that holds address, opened through /proc/self/map_files; -1 when it
// is not to be had.
int OpenMappedFile(const void* address)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return -1;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    unsigned long begin = 0;
    unsigned long end = 0;
    char line[512];
    int fd = -1;
    while (fd < 0 && std::fgets(line, sizeof line, maps) != nullptr)
        if (std::sscanf(line, "%lx-%lx", &begin, &end) == 2 && begin <= at && at < end) {
            char name[64];
            std::snprintf(name, sizeof name, "/proc/self/map_files/%lx-%lx", begin, end);
            fd = ::open(name, O_RDONLY);
        }
    std::fclose(maps);
    return fd;
}

// Writes the pages of values back to their file and takes them out of memory: out of the
// process's page tables, then out of the page cache, read-around included.
void PageOut(const double* values, std::size_t count)
{
    const auto first = reinterpret_cast<std::uintptr_t>(values) / kPage * kPage;
    const auto last = reinterpret_cast<std::uintptr_t>(values + count);
    void* const begin = reinterpret_cast<void*>(first);
    ::msync(begin, last - first, MS_SYNC);
    ::madvise(begin, last - first, MADV_PAGEOUT);
    if (const int fd = OpenMappedFile(values); fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

long MajorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_majflt;
}

// A sine with noise over X from 1 to n, every point with a place on logarithmic axes (from X =
// 0 on, the first without one on a logarithmic X axis), on a disk-backed file.
PointArrays PointsOnDisk(std::size_t n, double firstX)
{
    PointArrays points{ValueArray::OnDisk(n), ValueArray::OnDisk(n), n, true, 0, 0, {}};
    std::mt19937 random(1);
    std::uniform_real_distribution<double> noise(-10, 10);
    points.YMinimum = points.YMaximum = 150;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = 150 + 100 * std::sin(6 * M_PI * double(i) / double(n)) + noise(random);
        points.X[i] = firstX + double(i);
        points.Y[i] = y;
        points.YMinimum = std::min(points.YMinimum, y);
        points.YMaximum = std::max(points.YMaximum, y);
    }
    return points;
}

class Measure {
public:
    explicit Measure(const SeriesPoints& points) : points_(points) {}
    void operator()(const char* what, const std::function<void()>& interaction) const
    {
        // The system may keep pages that were being written back; a second pass takes most of those.
        for (int pass = 0; pass < 2; ++pass) {
            PageOut(points_.x(), points_.size());
            PageOut(points_.y(), points_.size());
        }
        const std::size_t before = ResidentPages(points_.x(), points_.size()) + ResidentPages(points_.y(), points_.size());
        const long faults = MajorFaults();
        const auto start = std::chrono::steady_clock::now();
        interaction();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const std::size_t after = ResidentPages(points_.x(), points_.size()) + ResidentPages(points_.y(), points_.size());
        const std::size_t all = 2 * ((points_.size() * sizeof(double) + kPage - 1) / kPage);
        std::printf("  %-52s %9zu pages in memory (%6.3f%% of %zu, %zu before), %7ld major faults, %9.1f ms\n", what,
                    after, 100.0 * double(after) / double(all), all, before, MajorFaults() - faults, ms);
    }

private:
    const SeriesPoints& points_;
};

void MeasureInteractions(TChart& chart, const SeriesPoints& points)
{
    const Measure measure(points);
    const QSize small(641, 305);
    const QSize fullHd(1920, 1080);
    measure("full view repaint, 641x305", [&] { RenderChart(chart, small); });
    measure("full view repaint, 1920x1080", [&] { RenderChart(chart, fullHd); });
    const TChartRanges all = *chart.VisibleRanges();
    const double middle = (all.Bottom.Minimum + all.Bottom.Maximum) / 2;
    measure("wheel step (zoom about the middle by 0.8) and repaint", [&] {
        chart.ZoomAbout(0.8, middle, (all.Left.Minimum + all.Left.Maximum) / 2);
        RenderChart(chart, fullHd);
    });
    measure("scroll by a tenth of the view and repaint", [&] {
        const TAxisRange shown = chart.VisibleRanges()->Bottom;
        chart.ScrollBy((shown.Maximum - shown.Minimum) / 10, 0);
        RenderChart(chart, fullHd);
    });
    const double span = all.Bottom.Maximum - all.Bottom.Minimum;
    measure("zoom into a thousandth of the view and repaint", [&] {
        chart.ZoomTo({{middle, middle + span / 1000}, all.Left});
        RenderChart(chart, fullHd);
    });
    measure("undo zoom and repaint", [&] {
        chart.UndoZoom();
        RenderChart(chart, fullHd);
    });
    const ChartLayout layout = LayOutChart(chart, fullHd, QFontMetrics(QApplication::font()));
    const QRect& plot = layout.plot;
    for (const double across : {0.1, 0.5, 0.9}) {
        const double px = plot.left() + across * plot.width();
        const double py = layout.yScale().toPixel(150 + 100 * std::sin(6 * M_PI * layout.xScale().toValue(px) /
                                                                        double(points.size())));
        const std::string what = "readout, pointer " + std::to_string(int(across * 100)) + "% across";
        measure(what.c_str(), [&] {
            const PointQuery query{px, py, 8, double(plot.left()), double(plot.top()), double(plot.right()),
                                   double(plot.bottom())};
            NearestChartPoint(chart, layout.xScale(), layout.yScale(), query);
        });
    }
    measure("logarithmic axes, every point with a place, and repaint", [&] {
        chart.SetLogarithmic({true, true});
        RenderChart(chart, fullHd);
    });
    chart.SetLogarithmic({});
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 300'000'000;
    const bool copy = argc > 2 && std::strcmp(argv[2], "copy") == 0;
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 1920, 1080);
    TComponent owner(nullptr);
    auto* series = new TLineSeries(&owner);
    series->SetParentChart(&chart);
    series->AddPoints(PointsOnDisk(n, copy ? 0 : 1));
    const auto start = std::chrono::steady_clock::now();
    chart.Prepare();
    std::printf("%zu points on a disk-backed file, indexed in %.0f ms\n", n,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const SeriesPoints& points = series->Points();
    if (copy) {
        const Measure measure(points);
        measure("logarithmic X axis, the first point without a place", [&] {
            chart.SetLogarithmic({true, false});
            RenderChart(chart, {1920, 1080});
        });
        return 0;
    }
    MeasureInteractions(chart, points);
    return 0;
}
