// A file out of order read in memory against the same file read with a memory left too small for
// its sort, which then goes on a disk in runs: runs of a quarter of the points, and the shortest
// runs, which a memory left of none gives. The points of the reads with the small memory figures
// are on the disk too; the same file in ascending order read so shows what the disk alone costs.
// Each figure is the best of a few reads of a file already in the page cache, as the time of the
// whole read and of its sort step (from its first call of the waiting function on), and as a
// ratio to the read in memory of the same file.
// Usage: sort_on_disk [directory on a disk, default the temporary folder] [points, default 2e7]
#include "reader_comparison.h"
#include "series_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// What runs of a sort on a disk take in memory for each point: its sort's scratch room and its
// own pages.
constexpr std::uint64_t kRunBytesPerPoint = 34;

enum class Order { Ascending, Descending, Random };

void WriteFile(const fs::path& path, long points, Order order)
{
    std::mt19937_64 random(7);
    std::ofstream out(path, std::ios::binary);
    std::string text;
    for (long i = 0; i < points; ++i) {
        const long x = order == Order::Ascending ? i : order == Order::Descending ? points - i : long(random() % points);
        text += std::to_string(x) + ".5 " + std::to_string(i % 1000) + ".25\n";
        if (text.size() > (1 << 22)) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

struct Timing {
    double read = 1e300;
    double sort = 0;
};

Timing Measure(const std::string& name, std::optional<std::uint64_t> memory, long points, int reads)
{
    Timing best;
    for (int i = 0; i < reads; ++i) {
        SeriesReaderOptions options;
        if (memory)
            options.availableMemory = [memory] { return memory; };
        SeriesReader reader(options);
        std::optional<Clock::time_point> sortBegan;
        const Clock::time_point start = Clock::now();
        const SeriesFileRead read = reader.Read(name, [&](std::uint64_t, std::uint64_t, bool sorting) {
            if (sorting && !sortBegan)
                sortBegan = Clock::now();
            return true;
        });
        const Clock::time_point end = Clock::now();
        if (read.failure || read.points.Count != static_cast<std::size_t>(points)) {
            std::fprintf(stderr, "the read of %s failed or was short\n", name.c_str());
            std::exit(1);
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        if (seconds < best.read)
            best = {seconds, sortBegan ? std::chrono::duration<double>(end - *sortBegan).count() : 0};
    }
    return best;
}

void Report(const char* what, const Timing& timing, const Timing& inMemory)
{
    std::printf("  %-44s read %6.2f s (x%5.2f)  sort %6.2f s (x%5.2f)\n", what, timing.read,
                timing.read / inMemory.read, timing.sort, inMemory.sort > 0 ? timing.sort / inMemory.sort : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path directory = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const long points = argc > 2 ? std::atol(argv[2]) : 20'000'000;
    constexpr int kReads = 3;
    SeriesReader::StartWorkers();
    const std::string name = (directory / "s-sort-on-disk.dat").string();
    std::printf("%ld points; best of %d reads of each\n", points, kReads);
    for (const auto& [order, label] : {std::pair{Order::Descending, "descending"}, std::pair{Order::Random, "random"},
                                      std::pair{Order::Ascending, "ascending"}}) {
        WriteFile(name, points, order);
        Measure(name, std::nullopt, points, 1); // into the page cache
        const Timing inMemory = Measure(name, std::nullopt, points, kReads);
        std::printf("%s:\n", label);
        Report("in memory", inMemory, inMemory);
        const auto count = static_cast<std::uint64_t>(points);
        Report("on a disk, runs of a quarter of the points",
               Measure(name, LeastMemoryFor(count / 4, kRunBytesPerPoint), points, kReads), inMemory);
        Report("on a disk, the shortest runs (memory left for the index alone)",
               Measure(name, LeastMemoryOnDiskFor(count), points, kReads), inMemory);
    }
    fs::remove(name);
    return 0;
}
