#include "reader_comparison.h"
#include "series_points.h"
#include "series_reader.h"
#include "sysutils.h"

#include "disk_folders.h"
#include "scratch_directory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::string_literals;

// The smallest level of the Y extremes index, taken by the reader while each chunk's points are
// still in the cache, against the one a line series builds from the same points when it is
// given none: the same blocks, bit for bit (0 and -0 told apart), at every chunk size and number
// of threads, in one pass and in two, in memory and on a disk, after a failing line, a Cancel,
// and a writer that changes the file while it is read.

namespace {

// Lines "x y" of ascending x, y taken in turn from pattern: the Y of a block whose lowest or
// highest is zero, with zeros of both signs in it, keeps the one that the order of comparing
// them keeps, so that blocks put together from the parts of two chunks must be taken exactly as
// whole ones are.
std::string Lines(int count, int firstX, const std::vector<std::string>& pattern)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(firstX + i) + " " + pattern[static_cast<std::size_t>(i) % pattern.size()] + "\n";
    return text;
}

const std::vector<std::string> kLowestZero = {"1", "0", "-0", "1", "-0", "0", "2.5", "1", "0", "-0", "-0"};
const std::vector<std::string> kHighestZero = {"-1", "-0", "0", "-2", "0", "-0", "-0"};
const std::vector<std::string> kMixed = {"3", "-7.25", "0", "1e300", "-0", "-1e-300", "42"};

// The blocks of the index that a series builds from the points alone.
BlockExtremes BuiltFrom(const PointArrays& points)
{
    ValueArray x = ValueArray::Uninitialized(points.Count);
    ValueArray y = ValueArray::Uninitialized(points.Count);
    for (std::size_t i = 0; i < points.Count; ++i) {
        x[i] = points.X[i];
        y[i] = points.Y[i];
    }
    SeriesPoints series;
    series.addAll(std::move(x), std::move(y), {points.YMinimum, points.YMaximum}, true);
    series.arrange();
    const BlockExtremes& built = series.blocks(0);
    BlockExtremes copy = BlockExtremes::Uninitialized(built.size());
    for (std::size_t b = 0; b < built.size(); ++b)
        copy.set(b, built[b]);
    return copy;
}

bool Same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Empty when the read's blocks are the ones a series builds from its points, one for every
// kExtremesBlockPoints of them; else the first difference.
std::string BlocksDifference(const PointArrays& points)
{
    const BlockExtremes expected = BuiltFrom(points);
    if (points.Blocks.size() != expected.size())
        return std::to_string(points.Blocks.size()) + " blocks for " + std::to_string(points.Count) + " points";
    for (std::size_t b = 0; b < expected.size(); ++b)
        if (!Same(points.Blocks[b].Minimum, expected[b].Minimum) ||
            !Same(points.Blocks[b].Maximum, expected[b].Maximum))
            return "block " + std::to_string(b) + " of " + std::to_string(expected.size()) + ": " +
                   std::to_string(points.Blocks[b].Minimum) + ".." + std::to_string(points.Blocks[b].Maximum) +
                   " where the series has " + std::to_string(expected[b].Minimum) + ".." +
                   std::to_string(expected[b].Maximum);
    return "";
}

struct ParseCase {
    const char* name;
    std::string text;
    std::size_t points; // kept
};

void PrintTo(const ParseCase& parseCase, std::ostream* out)
{
    *out << parseCase.name;
}

const ParseCase kParseCases[] = {
    {"OnePoint", "1 -0", 1},
    {"LowestZeroOfBothSigns", Lines(301, 0, kLowestZero), 301},
    {"HighestZeroOfBothSigns", Lines(256, 0, kHighestZero), 256},
    {"LongAndShortLines",
     Lines(40, 0, kMixed) + "40 " + std::string(300, '0') + "1.5\n" + Lines(90, 41, kLowestZero), 131},
    {"CrLfLastLineWithoutBreak", "1 0\r\n2 -0\r\n3 -0\r\n" + Lines(70, 4, kHighestZero) + "99 -0", 74},
    {"FailingLinePartWay", Lines(77, 0, kLowestZero) + "77 x\n" + Lines(100, 78, kMixed), 77},
    {"NulPartWay", Lines(100, 0, kHighestZero) + "100 -0\0" "101 1\n"s, 101},
    // Points out of order are sorted after the read: their index is the series' to build.
    {"OutOfOrder", Lines(50, 100, kMixed) + Lines(50, 0, kMixed), 100},
};

struct Forcing {
    std::size_t chunkSize;
    unsigned threads;
};

const Forcing kForcings[] = {{1, 1}, {1, 4}, {2, 3}, {3, 2}, {5, 4}, {7, 1}, {16, 2},
                             {31, 3}, {33, 4}, {64, 2}, {100, 1}, {256, 4}};

enum class Storage { OnePass, TwoPasses, OnDiskInOnePass, OnDiskInTwoPasses };

const char* NameOf(Storage storage)
{
    switch (storage) {
    case Storage::OnePass:
        return "one pass";
    case Storage::TwoPasses:
        return "two passes";
    case Storage::OnDiskInOnePass:
        return "on a disk in one pass";
    case Storage::OnDiskInTwoPasses:
        return "on a disk in two passes";
    }
    return "";
}

// The reader's options for the storage: the memory left short of one pass's room for the file's
// size, or only the room of the index of points on a disk, which sends the points there: of every
// point the size allows, for one pass, or of the lines, for two.
SeriesReaderOptions OptionsFor(Storage storage, const Forcing& forcing, const std::string& text)
{
    const std::size_t size = text.size();
    SeriesReaderOptions options{forcing.chunkSize, forcing.threads, {}, {}};
    if (storage == Storage::TwoPasses) {
        const std::uint64_t memory = LeastMemoryFor(size / 4 + 1, 16) - 1;
        options.availableMemory = [memory] { return std::optional<std::uint64_t>(memory); };
    } else if (storage == Storage::OnDiskInOnePass) {
        const std::uint64_t memory = LeastMemoryOnDiskFor(size / 4 + 1);
        options.availableMemory = [memory] { return std::optional<std::uint64_t>(memory); };
    } else if (storage == Storage::OnDiskInTwoPasses) {
        const auto breaks = std::ranges::count_if(text, [](char c) { return c == '\n' || c == '\r'; });
        const std::uint64_t memory = LeastMemoryOnDiskFor(breaks + 1);
        options.availableMemory = [memory] { return std::optional<std::uint64_t>(memory); };
    }
    return options;
}

class ExtremesWhileParsing : public testing::TestWithParam<ParseCase> {};

}  // namespace

TEST_P(ExtremesWhileParsing, AreTheBlocksTheSeriesBuildsFromThePoints)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    ScratchDirectory scratch;
    const ParseCase& parseCase = GetParam();
    ScratchDirectory::WriteFile("s1.dat", parseCase.text);
    const bool inOrder = parseCase.name != std::string("OutOfOrder");
    const FileEnvironment onDisk(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
    for (const Storage storage :
         {Storage::OnePass, Storage::TwoPasses, Storage::OnDiskInOnePass, Storage::OnDiskInTwoPasses})
        for (const Forcing& forcing : kForcings) {
            SCOPED_TRACE(std::string(NameOf(storage)) + ", chunks of " + std::to_string(forcing.chunkSize) +
                         " bytes, " + std::to_string(forcing.threads) + " threads");
            const SeriesFileRead read =
                SeriesReader(OptionsFor(storage, forcing, parseCase.text)).Read("s1.dat");
            ASSERT_EQ(read.points.Count, parseCase.points);
            if (inOrder)
                EXPECT_EQ(BlocksDifference(read.points), "");
            else
                EXPECT_TRUE(read.points.Blocks.empty());
        }
    EXPECT_TRUE(disk.Empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ExtremesWhileParsing, testing::ValuesIn(kParseCases));

// A Cancel part-way keeps the points of the chunks parsed from the start without a gap, and the
// blocks of exactly those.
TEST(ExtremesWhileParsingCancelled, AreTheBlocksOfThePointsKept)
{
    ScratchDirectory scratch;
    const std::string text = Lines(200000, 0, kLowestZero);
    ScratchDirectory::WriteFile("s1.dat", text);
    int cancelled = 0;
    for (const Storage storage : {Storage::OnePass, Storage::TwoPasses})
        for (const Forcing forcing : {Forcing{64, 1}, Forcing{100, 2}, Forcing{256, 4}}) {
            SCOPED_TRACE(std::string(NameOf(storage)) + ", chunks of " + std::to_string(forcing.chunkSize));
            const SeriesFileRead read = SeriesReader(OptionsFor(storage, forcing, text))
                                            .Read("s1.dat", [](std::uint64_t, std::uint64_t) { return false; });
            if (read.failure) {
                EXPECT_THROW(std::rethrow_exception(read.failure), EAbort);
                cancelled += read.points.Count < 200000;
            }
            EXPECT_EQ(BlocksDifference(read.points), "");
        }
    // Chunks this small on few threads take longer than the waits before Cancel.
    EXPECT_GT(cancelled, 0);
}

// A file that a writer cuts and writes back while it is read gives the blocks of the points it
// gives, chunks parsed again included.
TEST(ExtremesWhileParsingChanged, AreTheBlocksOfThePointsRead)
{
    ScratchDirectory scratch;
    const std::string full = Lines(3000, 0, kLowestZero);
    ScratchDirectory::WriteFile("s1.dat", full);
    std::atomic<bool> reading{true};
    std::jthread writer([&] {
        for (int round = 0; reading; ++round) {
            ASSERT_EQ(::truncate("s1.dat", static_cast<off_t>(full.size() / (2 + round % 5))), 0);
            std::ofstream("s1.dat", std::ios::binary | std::ios::app) << Lines(500, 5000 + round, kHighestZero);
            ScratchDirectory::WriteFile("s1.dat", full);
        }
    });
    for (const Storage storage : {Storage::OnePass, Storage::TwoPasses}) {
        SeriesReader reader(OptionsFor(storage, {64, 4}, full));
        for (int i = 0; i < 30; ++i) {
            const SeriesFileRead read = reader.Read("s1.dat");
            if (read.points.Blocks.empty() && read.points.Count > 0)
                continue; // X fell where the writer cut a line: sorted, and the series' to index
            EXPECT_EQ(BlocksDifference(read.points), "") << NameOf(storage) << ", read " << i;
        }
    }
    reading = false;
}
