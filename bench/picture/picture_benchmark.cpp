// The chart's picture taken out at 4K (3840x2160) from the main window's chart (441x210): the
// size of the PNG, SVG and PDF files and the time each takes, for one series of a thousand, a
// million and a hundred million points of noise (the densest picture: every pixel column spans
// the whole range). The vector pictures hold the decimated line, so their size follows the
// plot's width and stays the same from a million points on. Times are printed against a repaint
// of the chart on screen in the same run (with nothing changed since, as when the user saves what
// is shown), beside the goals: each picture within 0.5 s on one core (run under taskset -c 0),
// the SVG at most 2 MB, the PDF at most 0.5 MB. Give the point counts as arguments to measure
// others.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "chart.h"
#include "chart_native.h"
#include "chart_picture.h"
#include "point_arrays.h"

namespace {

constexpr QSize kScreenChart(441, 210);
constexpr QSize kPicture(3840, 2160);

PointArrays Noise(std::size_t count)
{
    PointArrays points{ValueArray::Uninitialized(count), ValueArray::Uninitialized(count), count, true, 0, 0, {}};
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> noise(-1, 1);
    for (std::size_t i = 0; i < count; ++i) {
        points.X.data()[i] = double(i);
        points.Y.data()[i] = noise(random);
    }
    points.YMinimum = -1;
    points.YMaximum = 1;
    return points;
}

// The least of a few runs of what, in milliseconds.
template <typename What>
double Milliseconds(What what)
{
    double least = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        what();
        least = std::min(least, double(timer.nsecsElapsed()) / 1e6);
    }
    return least;
}

void Measure(std::size_t count)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, kScreenChart.width(), kScreenChart.height());
    chart.SetTitle("TChart");
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    series.AddPoints(Noise(count));
    QWidget& widget = *NativeWidget(chart);
    RenderChart(chart, kScreenChart);
    const double repaint = Milliseconds([&] { RenderChart(chart, kScreenChart); });
    std::printf("%11zu points: repaint on screen %8.1f ms\n", count, repaint);
    const PictureOptions options{kPicture, PictureBackground::AsOnScreen};
    for (const auto& [format, name] : {std::pair(PictureFormat::Png, "PNG"), std::pair(PictureFormat::Svg, "SVG"),
                                       std::pair(PictureFormat::Pdf, "PDF")}) {
        qsizetype bytes = 0;
        const double time = Milliseconds([&] { bytes = ChartPicture(chart, widget, format, options).size(); });
        std::printf("%20s %9.3f MB %8.1f ms, %7.1f repaints on screen\n", name, double(bytes) / 1e6, time,
                    time / repaint);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<std::size_t> counts{1'000, 1'000'000, 100'000'000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    std::printf("The %dx%d chart's picture at %dx%d, one series of noise (goals: 500 ms each on one core, "
                "SVG <= 2 MB, PDF <= 0.5 MB):\n",
                kScreenChart.width(), kScreenChart.height(), kPicture.width(), kPicture.height());
    for (std::size_t count : counts)
        Measure(count);
}
