// Load Series on every core against the single-thread reader, in one run: three files of 1e7 and
// of 3.33e7 points in ascending X, one file of 1e7 in ascending, descending and random order, and
// many small files against one file of as many points. Each is also set against the floors of
// any load measured on the same bytes on all cores: reading the bytes, bare fast_float parsing,
// and the first touch of the points' storage in a fresh process (see first_touch.h); and what
// the reader spends counting the lines of each chunk, from the bytes it read to parse it, is
// given as a share of the load. Then the
// peak memory beyond the points for the 1e8 load and for one 1 GB file, and the first repaint
// after the 1e8 load at two sizes.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <fast_float/fast_float.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Unit1.h"
#include "chart_native.h"
#include "first_touch.h"
#include "read_only_file.h"
#include "line_by_line_reader.h"
#include "series_file.h"
#include "series_load.h"
#include "text_chunks.h"
#include "usable_cpus.h"
#include "worker_pool.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

enum class Order { Ascending, Descending, Random };

struct DataSet {
    const char* name;
    int files;
    long points; // a file
    Order order;
    int runs;
    bool touchPolicies; // every page policy's first touch is measured too
};

const DataSet kSets[] = {
    {"3 x 1e7 ascending", 3, 10'000'000, Order::Ascending, 3, true},
    {"3 x 3.33e7 ascending", 3, 33'333'333, Order::Ascending, 2, true},
    {"1 x 1e7 ascending", 1, 10'000'000, Order::Ascending, 3, false},
    {"1 x 1e7 descending", 1, 10'000'000, Order::Descending, 3, false},
    {"1 x 1e7 random", 1, 10'000'000, Order::Random, 3, false},
    // Many files against one of as many points as the first of them.
    {"many: 1 x 2e7", 1, 20'000'000, Order::Ascending, 3, false},
    {"many: 2000 x 1e4", 2000, 10'000, Order::Ascending, 3, false},
    {"many: 10000 x 100", 10000, 100, Order::Ascending, 3, false},
};
constexpr long kOneGigabytePoints = 48'000'000;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lines first to last of a file of points lines.
void WriteSeriesFile(const fs::path& path, long first, long last, long points, Order order, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::string text;
    text.reserve(1 << 22);
    std::ofstream out(path, std::ios::binary);
    char line[64];
    for (long i = first; i < last; ++i) {
        const long k = order == Order::Ascending ? i
                     : order == Order::Descending ? points - 1 - i
                                                  : static_cast<long>(random() % static_cast<unsigned long>(points));
        const double x = static_cast<double>(k) * 0.001;
        const int length = std::snprintf(line, sizeof line, "%.10g %.10g\n", x,
                                         100.0 * __builtin_sin(x * 0.01 + seed) + static_cast<double>(k % 97));
        text.append(line, static_cast<std::size_t>(length));
        if (text.size() > (1 << 22) - 64) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A file is written in parts, one a thread, then joined.
constexpr int kParts = 8;

// The directory of each set, its files written on all cores.
fs::path WriteSet(const fs::path& root, const std::string& name, int files, long points, Order order)
{
    const fs::path dir = root / name;
    fs::create_directories(dir);
    if (files > kParts) {
        // Many small files: each written whole, a share of them on each thread.
        std::vector<std::jthread> writers;
        for (int part = 0; part < kParts; ++part)
            writers.emplace_back([=] {
                for (int i = part; i < files; i += kParts)
                    WriteSeriesFile(dir / std::string("s").append(std::to_string(i + 1)).append(".dat"), 0, points,
                                    points, order, static_cast<unsigned>(i));
            });
        return dir;
    }
    std::vector<std::jthread> writers;
    for (int i = 0; i < files; ++i) {
        const fs::path path = dir / std::string("s").append(std::to_string(i + 1)).append(".dat");
        for (int part = 0; part < kParts; ++part)
            writers.emplace_back([=] {
                const long first = points * part / kParts;
                const long last = points * (part + 1) / kParts;
                WriteSeriesFile(path.string() + ".part" + std::to_string(part), first, last, points, order,
                                static_cast<unsigned>(i * kParts + part));
            });
    }
    writers.clear();
    for (int i = 0; i < files; ++i) {
        const fs::path path = dir / std::string("s").append(std::to_string(i + 1)).append(".dat");
        std::ofstream out(path, std::ios::binary);
        for (int part = 0; part < kParts; ++part) {
            const std::string partPath = path.string() + ".part" + std::to_string(part);
            out << std::ifstream(partPath, std::ios::binary).rdbuf();
            fs::remove(partPath);
        }
    }
    return dir;
}

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// All-core fast_float over the lines of the bytes, with no checks and nothing kept.
double ParseFloor(const std::vector<std::string>& texts, WorkerPool& pool)
{
    std::vector<double> sums(pool.Threads() * texts.size());
    const auto start = Clock::now();
    const std::size_t slices = pool.Threads();
    pool.Run(texts.size() * slices, [&](std::size_t task, unsigned) {
        const std::string& text = texts[task / slices];
        const std::size_t slice = task % slices;
        const auto cut = [&](std::size_t s) {
            if (s == 0 || s >= slices)
                return s == 0 ? std::size_t{0} : text.size();
            const std::size_t at = text.find('\n', text.size() * s / slices);
            return at == std::string::npos ? text.size() : at + 1;
        };
        const char* p = text.data() + cut(slice);
        const char* const end = text.data() + cut(slice + 1);
        double sum = 0;
        while (p < end) {
            double x = 0;
            double y = 0;
            p = fast_float::from_chars(p, end, x).ptr + 1;
            p = fast_float::from_chars(p, end, y).ptr + 1;
            sum += x + y;
        }
        sums[task] = sum;
    });
    return SecondsSince(start);
}

// The reader's chunks.
const std::size_t kChunk = SeriesReaderOptions{}.chunkSize;

// The files opened and cut into the reader's chunks: (file, offset) for each chunk.
struct ChunkedFiles {
    std::vector<std::unique_ptr<ReadOnlyFile>> files;
    std::vector<std::pair<std::size_t, std::uint64_t>> chunks;
};

ChunkedFiles CutIntoChunks(const std::vector<std::string>& names)
{
    ChunkedFiles chunked;
    for (const std::string& name : names) {
        chunked.files.push_back(std::make_unique<ReadOnlyFile>(name));
        for (std::uint64_t at = 0; at < chunked.files.back()->Size(); at += kChunk)
            chunked.chunks.emplace_back(chunked.files.size() - 1, at);
    }
    return chunked;
}

// All-core read() of the files' bytes from the page cache, in chunks, into a buffer a thread.
double ReadFloor(const std::vector<std::string>& names, WorkerPool& pool)
{
    const ChunkedFiles chunked = CutIntoChunks(names);
    const auto& [files, chunks] = chunked;
    std::vector<std::vector<char>> buffers(pool.Threads(), std::vector<char>(kChunk));
    const auto start = Clock::now();
    pool.Run(chunks.size(), [&](std::size_t chunk, unsigned thread) {
        files[chunks[chunk].first]->ReadAt(buffers[thread].data(), kChunk, chunks[chunk].second);
    });
    return SecondsSince(start);
}

// Whether ChunkPass counts the lines of the chunks it reads.
enum class Counting { Off, On };

// The reader's read of every chunk of every file on all cores, as its one pass reads them, with
// or without the count of their lines that it makes from the bytes read: the count's cost is
// the difference.
double ChunkPass(const std::vector<std::string>& names, WorkerPool& pool, Counting counting)
{
    const ChunkedFiles chunked = CutIntoChunks(names);
    const auto& [files, chunks] = chunked;
    std::vector<ChunkBuffer> buffers(pool.Threads());
    for (ChunkBuffer& buffer : buffers)
        ReserveChunk(buffer, kChunk);
    std::atomic<std::size_t> lines{0};
    const auto start = Clock::now();
    pool.Run(chunks.size(), [&](std::size_t chunk, unsigned thread) {
        const ReadOnlyFile& file = *files[chunks[chunk].first];
        const std::uint64_t begin = chunks[chunk].second;
        const std::uint64_t end = std::min(file.Size(), begin + kChunk);
        const ChunkLines text(file, begin, end, end, buffers[thread]);
        if (counting == Counting::On)
            lines += text.Count();
    });
    return SecondsSince(start);
}

// The reader alone over the list, as the command reads it, without the chart.
double ReaderAlone(const std::vector<std::string>& names)
{
    const auto start = Clock::now();
    SeriesLoad load(names, {});
    std::size_t points = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        points += load.ReadNext().points.Count;
    return points > 0 ? SecondsSince(start) : 0;
}

// The load as the program did it on one thread: each point through AddXY, then put in order.
double SequentialLoad(const std::vector<std::string>& names)
{
    const auto start = Clock::now();
    std::vector<std::unique_ptr<TLineSeries>> series;
    for (const std::string& name : names) {
        series.push_back(std::make_unique<TLineSeries>(nullptr));
        TLineSeries* s = series.back().get();
        ReadSeriesFile(name, [s](double x, double y) { s->AddXY(x, y); });
        s->Prepare();
    }
    return SecondsSince(start);
}

long StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Starts the peak resident memory afresh from the current resident memory.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Load(TForm1& form)
{
    const auto start = Clock::now();
    form.MyMenuClick(form.LoadSeries1);
    const double seconds = SecondsSince(start);
    // Arranged, as the first repaint would have it.
    for (int i = 0; i < form.Chart1->SeriesCount(); ++i)
        form.Chart1->Series(i)->Prepare();
    return seconds;
}

// The peak memory of loading the files of the directory beyond what the loaded series keep (their
// points and the index of their Y extremes), in MB, as the text to print. The index is small
// enough to come from heap memory an earlier load left resident, so the figure beyond the points
// alone is given too.
std::string PeakBeyondPoints(TForm1& form)
{
    const long before = StatusKilobytes("VmRSS:");
    ResetPeak();
    Load(form);
    const double added = static_cast<double>(StatusKilobytes("VmHWM:") - before) * 1024;
    double kept = 0;
    double points = 0;
    for (int i = 0; i < form.Chart1->SeriesCount(); ++i) {
        kept += static_cast<double>(form.Chart1->Series(i)->Points().bytes());
        points += 16.0 * form.Chart1->Series(i)->Count();
    }
    form.MyMenuClick(form.FreeAllSeries1);
    char text[160];
    std::snprintf(text, sizeof text, "%.1f MB beyond the series kept, %.1f MB beyond the points alone",
                  (added - kept) / 1e6, (added - points) / 1e6);
    return text;
}

double FirstRepaint(TForm1& form, int width, int height)
{
    Load(form);
    form.Chart1->SetBounds(16, 16, width, height);
    const auto start = Clock::now();
    NativeWidget(*form.Chart1)->grab();
    const double seconds = SecondsSince(start);
    form.MyMenuClick(form.FreeAllSeries1);
    return seconds;
}

void PrintTouchPolicies(const DataSet& set)
{
    std::printf("%-22s first touch in a fresh process:", "");
    for (const char* const* policy = kTouchPolicies; *policy != nullptr; ++policy) {
        double best = 1e30;
        for (int run = 0; run < 2; ++run)
            best = std::min(best, FreshTouchSeconds(set.points, set.files, *policy));
        std::printf(" %s %.3fs", *policy, best);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (TouchChildMain(argc, argv))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    WorkerPool pool(UsableCpus() - 1);
    std::printf("cores: %u (the CPUs the program may use)\n", UsableCpus());

    const fs::path root = fs::temp_directory_path() / ("seriesplot-bench-load-" + std::to_string(::getpid()));
    TForm1 form(nullptr);
    Form1 = &form;
    std::printf("\n%-22s %9s %9s %7s %8s %8s %8s %8s %8s %7s %6s\n", "", "1 thread", "parallel", "speedup", "ns/point",
                "read fl.", "parse f.", "touch f.", "reader", "/floors", "count");
    double ascendingOne = 0;
    double oneFile2e7 = 0;
    fs::path largest;
    // An argument picks the sets whose names hold it, and leaves out the 1 GB file.
    const std::string only = argc > 1 ? argv[1] : "";
    for (const DataSet& set : kSets) {
        if (std::string(set.name).find(only) == std::string::npos)
            continue;
        const fs::path dir = WriteSet(root, set.name, set.files, set.points, set.order);
        fs::current_path(dir);
        const std::vector<std::string> names = ListSeriesFiles();
        double sequential = 1e30, parallel = 1e30, parse = 1e30, touch = 1e30, read = 1e30, chunks = 1e30,
               counted = 1e30, alone = 1e30;
        std::vector<std::string> texts;
        for (const std::string& name : names)
            texts.push_back(Contents(name));
        for (int run = 0; run < set.runs; ++run)
            parse = std::min(parse, ParseFloor(texts, pool));
        texts.clear();
        texts.shrink_to_fit();
        // Measured in turns, so that a busy spell of the machine weighs on each alike.
        for (int run = 0; run < set.runs; ++run) {
            touch = std::min(touch, FreshTouchSeconds(set.points, set.files, "program"));
            read = std::min(read, ReadFloor(names, pool));
            chunks = std::min(chunks, ChunkPass(names, pool, Counting::Off));
            counted = std::min(counted, ChunkPass(names, pool, Counting::On));
            sequential = std::min(sequential, SequentialLoad(names));
            alone = std::min(alone, ReaderAlone(names));
            parallel = std::min(parallel, Load(form));
            form.MyMenuClick(form.FreeAllSeries1);
        }
        const double points = static_cast<double>(set.points) * set.files;
        const double count = std::max(0.0, counted - chunks);
        std::printf("%-22s %8.3fs %8.3fs %6.2fx %8.2f %7.3fs %7.3fs %7.3fs %7.3fs %6.2fx %5.1f%%\n", set.name, sequential,
                    parallel, sequential / parallel, parallel * 1e9 / points, read, parse, touch, alone,
                    parallel / (read + parse + touch), 100 * count / parallel);
        if (set.touchPolicies)
            PrintTouchPolicies(set);
        if (set.order == Order::Ascending && set.files == 1 && set.points == 10'000'000)
            ascendingOne = parallel;
        if (set.order != Order::Ascending)
            std::printf("%-22s %s / ascending: %.2fx (goal: at most %s)\n", "", set.name, parallel / ascendingOne,
                        set.order == Order::Random ? "2.5x" : "1.5x");
        if (set.files == 1 && set.points == 20'000'000)
            oneFile2e7 = parallel;
        if (set.files > 1000 && oneFile2e7 > 0) {
            std::printf("%-22s %s / one file of 2e7 points: %.2fx", "", set.name, parallel / oneFile2e7);
            if (set.points == 100)
                std::printf(", %.3f s (goal: at most 2 s)\n", parallel);
            else
                std::printf(" (goal: at most 1.5x)\n");
        }
        if (set.points == 33'333'333) {
            largest = dir;
            std::printf("\npeak memory of the 1e8 load: %s\n", PeakBeyondPoints(form).c_str());
            std::printf("first repaint after the 1e8 load: %.1f ms at 641x305, %.1f ms at 1920x1080\n\n",
                        FirstRepaint(form, 641, 305) * 1e3, FirstRepaint(form, 1920, 1080) * 1e3);
            form.Chart1->SetBounds(16, 16, 641, 305);
        }
        fs::current_path(root);
        if (dir != largest)
            fs::remove_all(dir);
    }
    if (!largest.empty())
        fs::remove_all(largest);
    if (!only.empty()) {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(root);
        return 0;
    }

    const fs::path big = WriteSet(root, "one 1 GB file", 1, kOneGigabytePoints, Order::Ascending);
    fs::current_path(big);
    std::printf("\npeak memory of one %.0f MB file: %s\n", static_cast<double>(fs::file_size(big / "s1.dat")) / 1e6,
                PeakBeyondPoints(form).c_str());
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}
