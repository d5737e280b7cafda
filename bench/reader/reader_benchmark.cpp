/*
 * Times four ways of getting through the same generated text, in two number formats, and ends with
 * a table of speeds and two ratios. The main function writes the files first and publishes them
 * through the global files pointer, which the timed functions and the reporter both read.
 * Registration names each run "reader/format"; the reporter stores the best time under that name
 * and looks it up again once everything has run. The names in RegisterAll and PrintSummary
 * therefore have to agree.
 */
#include "line_by_line_reader.h"
#include "series_text.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Reading a generated series file with ReadSeriesFile against three references measured in the
// same run: a naive reader (getline and strtod), a bare fast_float loop over the bytes already in
// memory (no grammar checks, no file I/O) and the bytes only split into lines with memchr.

namespace {

constexpr std::size_t kLines = 10'000'000;

struct SeriesFile {
    std::string path;
    std::size_t bytes = 0;
};

// Owns the temporary directory: the files exist exactly as long as this object, so it must outlive
// the benchmark runs.
class GeneratedFiles {
public:
    GeneratedFiles()
    {
        // A random number in the directory name keeps runs started side by side from sharing
        // files.
        std::random_device random;
        directory_ = std::filesystem::temp_directory_path()
                   / ("seriesplot-bench-" + std::to_string(random()));
        std::filesystem::create_directory(directory_);
        for (const SeriesFormat format : {SeriesFormat::General, SeriesFormat::Fixed}) {
            // Gives "sgeneral.dat" and "sfixed.dat".
            const std::string path = (directory_ / std::string("s").append(Name(format)).append(".dat")).string();
            files_[format] = {path, WriteSeriesText(path, kLines, format)};
        }
    }
    ~GeneratedFiles() { std::filesystem::remove_all(directory_); }

    const SeriesFile& File(SeriesFormat format) const { return files_.at(format); }

    static std::string Name(SeriesFormat format)
    {
        return format == SeriesFormat::General ? "general" : "fixed";
    }

private:
    std::filesystem::path directory_;
    std::map<SeriesFormat, SeriesFile> files_;
};

// The registered functions receive only a state and a format, so the files reach them through
// here. It stays null until main has generated them and points to a local of main.
const GeneratedFiles* files = nullptr;

std::string Contents(const std::string& path)
{
    // Binary mode leaves line endings untranslated, so the bytes in memory match the size counted
    // for the file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Bytes are totalled over all iterations, while points is the count of a single pass, which the
// invariant flag multiplies by the iterations itself. Inverting the rate turns points per second
// into time per point: 10,000,000 points in 0.25 s show as 25 ns.
void Count(benchmark::State& state, const SeriesFile& file, std::size_t points)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    state.counters["time/point"] = benchmark::Counter(
        static_cast<double>(points),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReadSeriesFileBenchmark(benchmark::State& state, SeriesFormat format)
{
    const SeriesFile& file = files->File(format);
    std::size_t points = 0;
    for (auto _ : state) {
        double sum = 0;
        // Reset on each pass, so that Count gets the points of one pass and not a running total.
        points = 0;
        ReadSeriesFile(file.path, [&](double x, double y) {
            sum += x + y;
            ++points;
        });
        // Makes the sum count as used; otherwise the compiler could drop the work that is being
        // timed.
        benchmark::DoNotOptimize(sum);
    }
    Count(state, file, points);
}

void NaiveReader(benchmark::State& state, SeriesFormat format)
{
    const SeriesFile& file = files->File(format);
    std::size_t points = 0;
    for (auto _ : state) {
        double sum = 0;
        points = 0;
        // Opened inside the timed loop, so that file I/O counts here as it does for
        // ReadSeriesFile.
        std::ifstream in(file.path);
        std::string line;
        while (std::getline(in, line)) {
            char* end = nullptr;
            const double x = std::strtod(line.c_str(), &end);
            // Parsing resumes where the first number ended; strtod skips the blank in between by
            // itself.
            const double y = std::strtod(end, nullptr);
            sum += x + y;
            ++points;
        }
        benchmark::DoNotOptimize(sum);
    }
    Count(state, file, points);
}

void BareFastFloat(benchmark::State& state, SeriesFormat format)
{
    const SeriesFile& file = files->File(format);
    // Loaded before the timed loop, which leaves file I/O out of the figure.
    const std::string bytes = Contents(file.path);
    std::size_t points = 0;
    for (auto _ : state) {
        double sum = 0;
        points = 0;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            double x = 0, y = 0;
            // The added 1 steps over the single byte after each number, since from_chars does not
            // skip leading white space. The loop relies on exactly one such byte after X and after
            // Y; past the last one p equals end.
            p = fast_float::from_chars(p, end, x).ptr + 1;
            p = fast_float::from_chars(p, end, y).ptr + 1;
            sum += x + y;
            ++points;
        }
        benchmark::DoNotOptimize(sum);
    }
    Count(state, file, points);
}

void MemchrLineSplit(benchmark::State& state, SeriesFormat format)
{
    const SeriesFile& file = files->File(format);
    const std::string bytes = Contents(file.path);
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        // After the last line feed the remaining length is 0, memchr returns null and the loop
        // ends.
        while (const void* lineFeed = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            p = static_cast<const char*>(lineFeed) + 1;
            ++points;
        }
        benchmark::DoNotOptimize(points);
    }
    Count(state, file, points);
}

// The console output, followed by each reader's best time and its ratios to the references.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Keeps the "min" aggregate of each benchmark, converted from its display unit to seconds: 250
    // ms / 1000 = 0.25. The key is the function name alone, without suffixes such as the one
    // UseRealTime adds to the full name.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The fastest repetition is the one least disturbed by the rest of the machine.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                seconds_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    // Called after the last run, when the times of all readers are in and can be compared.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const SeriesFormat format : {SeriesFormat::General, SeriesFormat::Fixed})
            PrintSummary(format);
    }

private:
    void PrintSummary(SeriesFormat format)
    {
        const std::string name = GeneratedFiles::Name(format);
        const double megabytes = static_cast<double>(files->File(format).bytes) / 1e6;
        std::printf("\n%s format (%.0f MB, %zu lines):\n", name.c_str(), megabytes, kLines);
        for (const char* reader : {"ReadSeriesFile", "NaiveReader", "BareFastFloat",
                                   "MemchrLineSplit"}) {
            // Seconds for one pass over the file, hence the division by kLines: 0.25 s is 25
            // ns/point.
            const double s = Seconds(reader, name);
            std::printf("  %-16s %9.1f MB/s %8.1f ns/point\n", reader, megabytes / s,
                        s * 1e9 / static_cast<double>(kLines));
        }
        const double read = Seconds("ReadSeriesFile", name);
        std::printf("  naive reader / ReadSeriesFile    = %.2f (goal: at least 4)\n",
                    Seconds("NaiveReader", name) / read);
        std::printf("  ReadSeriesFile / bare fast_float = %.2f (goal: at most 1.5)\n",
                    read / Seconds("BareFastFloat", name));
    }

    // Gives 0 for a reader without a recorded time, for instance one excluded by a benchmark
    // filter.
    double Seconds(const std::string& reader, const std::string& format) const
    {
        const auto found = seconds_.find(reader + "/" + format);
        return found == seconds_.end() ? 0 : found->second;
    }

    std::map<std::string, double> seconds_;
};

// Needs at least one time, as it dereferences the minimum found.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void RegisterAll()
{
    using Function = void (*)(benchmark::State&, SeriesFormat);
    const std::pair<const char*, Function> readers[] = {
        {"ReadSeriesFile", ReadSeriesFileBenchmark},
        {"NaiveReader", NaiveReader},
        {"BareFastFloat", BareFastFloat},
        {"MemchrLineSplit", MemchrLineSplit},
    };
    // Registers eight benchmarks, such as "NaiveReader/fixed". The "min" statistic is the one
    // ReportRuns picks out, and wall-clock time includes waiting for the disk, which CPU time
    // would miss.
    for (const auto& [name, function] : readers)
        for (const SeriesFormat format : {SeriesFormat::General, SeriesFormat::Fixed})
            benchmark::RegisterBenchmark(
                (std::string(name) + "/" + GeneratedFiles::Name(format)).c_str(), function, format)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->Repetitions(5)
                ->ComputeStatistics("min", Fastest)
                ->ReportAggregatesOnly()
                ->UseRealTime();
}

}

int main(int argc, char** argv)
{
    // Repetitions of the readers take turns, so that a slow spell of the machine does not fall
    // on one reader alone; a flag given on the command line still wins.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name and so before the user's flags: flags are parsed in
    // order and the last value stays.
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    // Runs before the files are generated, so that --help exits without writing them.
    benchmark::Initialize(&count, arguments.data());
    std::printf("Generating two files of %zu lines...\n", kLines);
    const GeneratedFiles generated;
    files = &generated;
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
