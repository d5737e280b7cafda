// Load Series against the reader alone: three files of ten million points each, read once by
// the reader with nothing kept, and loaded through the real command into the chart. Prints both
// times, their ratio, the first repaint afterwards and the peak memory of the load.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Unit1.h"
#include "chart_native.h"
#include "series_file.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFiles = 3;
constexpr long kPointsPerFile = 10'000'000;
constexpr int kRuns = 3;

void WriteSeriesFile(const fs::path& path, long points, double phase)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    for (long i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) * 0.001;
        std::fprintf(out, "%.10g %.10g\n", x, 100.0 * __builtin_sin(x * 0.01 + phase) + i % 97);
    }
    std::fclose(out);
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double ReadAllFiles(const std::vector<std::string>& names)
{
    const auto start = Clock::now();
    double sum = 0;
    for (const std::string& name : names)
        ReadSeriesFile(name, [&sum](double x, double y) { sum += x + y; });
    const double seconds = SecondsSince(start);
    if (sum == 42.0)
        std::puts("");
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);

    const fs::path dir = fs::temp_directory_path() / ("seriesplot-bench-load-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    std::printf("writing %d files of %ld points...\n", kFiles, kPointsPerFile);
    for (int i = 0; i < kFiles; ++i)
        WriteSeriesFile("s" + std::to_string(i + 1) + ".dat", kPointsPerFile, i);
    const std::vector<std::string> names = ListSeriesFiles();
    std::uintmax_t bytes = 0;
    for (const std::string& name : names)
        bytes += fs::file_size(name);

    double readBest = 1e30;
    for (int run = 0; run < kRuns; ++run)
        readBest = std::min(readBest, ReadAllFiles(names));
    const long rssBeforeLoad = PeakRssMiB();

    TForm1 form(nullptr);
    Form1 = &form;
    double loadBest = 1e30;
    double repaint = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        form.MyMenuClick(form.LoadSeries1);
        loadBest = std::min(loadBest, SecondsSince(start));
        const auto paintStart = Clock::now();
        NativeWidget(*form.Chart1)->grab();
        repaint = SecondsSince(paintStart);
        if (run + 1 < kRuns)
            form.MyMenuClick(form.FreeAllSeries1);
    }
    const long rssAfterLoad = PeakRssMiB();

    const double points = static_cast<double>(kFiles) * kPointsPerFile;
    std::printf("\n%-36s %10s %12s %10s\n", "", "seconds", "ns/point", "MB/s");
    std::printf("%-36s %10.3f %12.1f %10.0f\n", "reader alone (nothing kept)", readBest,
                readBest * 1e9 / points, bytes / readBest / 1e6);
    std::printf("%-36s %10.3f %12.1f %10.0f\n", "Load Series into the chart", loadBest,
                loadBest * 1e9 / points, bytes / loadBest / 1e6);
    std::printf("\nLoad Series / reader alone: %.2fx (goal: at most 1.3x)\n", loadBest / readBest);
    std::printf("first repaint after the load: %.1f ms\n", repaint * 1e3);
    std::printf("peak RSS: %ld MiB before the load, %ld MiB after (%.1f bytes per point kept)\n",
                rssBeforeLoad, rssAfterLoad,
                (rssAfterLoad - rssBeforeLoad) * 1048576.0 / points);

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
