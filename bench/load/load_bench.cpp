// Load Series against the reader alone: three files of ten million points each, read by the
// reader with nothing kept, read into arrays reserved in advance (the floor of any load: the
// memory the points need must be touched once), and loaded through the real command into the
// chart. Prints the times, their ratios, the first repaint afterwards and the memory the loaded
// points take.
#include <QApplication>
#include <QImage>
#include <QWidget>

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
constexpr int kRuns = 5;

void WriteSeriesFile(const fs::path& path, long points, double phase)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    for (long i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) * 0.001;
        std::fprintf(out, "%.10g %.10g\n", x, 100.0 * __builtin_sin(x * 0.01 + phase) + static_cast<double>(i % 97));
    }
    std::fclose(out);
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Resident memory now, in bytes.
double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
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

// The least any load can do: the points kept in two arrays a file, reserved in advance at the
// size the file turns out to have, so that only the memory the points need is touched.
double ReadAndKeepAllFiles(const std::vector<std::string>& names)
{
    const auto start = Clock::now();
    std::vector<std::vector<double>> xs(names.size()), ys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        xs[i].reserve(kPointsPerFile);
        ys[i].reserve(kPointsPerFile);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        ReadSeriesFile(names[i], [&x = xs[i], &y = ys[i]](double px, double py) {
            x.push_back(px);
            y.push_back(py);
        });
    return SecondsSince(start);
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
        WriteSeriesFile(std::string("s").append(std::to_string(i + 1)).append(".dat"), kPointsPerFile, i);
    const std::vector<std::string> names = ListSeriesFiles();
    std::uintmax_t bytes = 0;
    for (const std::string& name : names)
        bytes += fs::file_size(name);

    // The two are measured in turns, so that a busy spell of the machine weighs on both alike;
    // the best run of each counts.
    TForm1 form(nullptr);
    Form1 = &form;
    double readBest = 1e30;
    double keepBest = 1e30;
    double loadBest = 1e30;
    double repaint = 0;
    double residentBefore = 0;
    double residentLoaded = 0;
    for (int run = 0; run < kRuns; ++run) {
        readBest = std::min(readBest, ReadAllFiles(names));
        keepBest = std::min(keepBest, ReadAndKeepAllFiles(names));
        residentBefore = ResidentBytes();
        const auto start = Clock::now();
        form.MyMenuClick(form.LoadSeries1);
        loadBest = std::min(loadBest, SecondsSince(start));
        const auto paintStart = Clock::now();
        NativeWidget(*form.Chart1)->grab();
        repaint = SecondsSince(paintStart);
        residentLoaded = ResidentBytes();
        form.MyMenuClick(form.FreeAllSeries1);
    }
    const double points = static_cast<double>(kFiles) * kPointsPerFile;
    std::printf("\n%-36s %10s %12s %10s\n", "", "seconds", "ns/point", "MB/s");
    std::printf("%-36s %10.3f %12.1f %10.0f\n", "reader alone (nothing kept)", readBest,
                readBest * 1e9 / points, static_cast<double>(bytes) / readBest / 1e6);
    std::printf("%-36s %10.3f %12.1f %10.0f\n", "reader, points kept in reserved arrays", keepBest,
                keepBest * 1e9 / points, static_cast<double>(bytes) / keepBest / 1e6);
    std::printf("%-36s %10.3f %12.1f %10.0f\n", "Load Series into the chart", loadBest,
                loadBest * 1e9 / points, static_cast<double>(bytes) / loadBest / 1e6);
    std::printf("\nLoad Series / reader alone: %.2fx (goal: at most 1.3x)\n", loadBest / readBest);
    std::printf("reader with points kept in reserved arrays / reader alone: %.2fx (the floor)\n",
                keepBest / readBest);
    std::printf("Load Series / reader with points kept in reserved arrays: %.2fx\n", loadBest / keepBest);
    std::printf("first repaint after the load: %.1f ms\n", repaint * 1e3);
    std::printf("resident memory: %.0f MiB before the load, %.0f MiB after it (%.1f bytes per point)\n",
                residentBefore / 1048576, residentLoaded / 1048576,
                (residentLoaded - residentBefore) / points);

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
