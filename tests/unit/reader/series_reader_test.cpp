#include "load_memory.h"
#include "program_reader.h"
#include "reader_comparison.h"
#include "reference_reader.h"
#include "series_line.h"
#include "series_load.h"
#include "series_points.h"
#include "sysutils.h"

#include "disk_folders.h"
#include "mapping_flags.h"
#include "scratch_directory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

// The parallel reader against the sequential one on the same files: the same points bit for bit
// (in the order a line series puts them), the same failure with the same message, and nothing
// of the files after a failure. Small chunks put a chunk boundary on every byte of the fixtures.

namespace {

std::string ClassOf(const std::exception& e)
{
    return typeid(e).name();
}

// A file's bytes, or a FIFO or directory in its place.
struct File {
    enum class Kind { Bytes, Fifo, Directory } kind = Kind::Bytes;
    std::string bytes;
};

File Bytes(std::string bytes)
{
    return {File::Kind::Bytes, std::move(bytes)};
}

struct ReaderCase {
    std::string name;
    std::vector<File> files;
};

std::string Lines(int count, int start, int step)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(start + i * step) + ".25 " + std::to_string(i) + "e-1\n";
    return text;
}

std::vector<File> TinyFiles(int count)
{
    std::vector<File> files;
    for (int i = 0; i < count; ++i)
        files.push_back(Bytes(std::to_string(i) + " " + std::to_string(-i) + (i % 2 ? "\n" : "")));
    return files;
}

const ReaderCase kCases[] = {
    {"Empty", {Bytes("")}},
    {"OnePoint", {Bytes("1 2")}},
    {"OnePointWithBreak", {Bytes("1.5 -2.5\n")}},
    {"LineFeeds", {Bytes("1 2\n3 4\n5 6\n")}},
    {"CrLf", {Bytes("1 2\r\n3 4\r\n5 6\r\n7 8")}},
    {"CarriageReturnsOnly", {Bytes("1 2\r3 4\r5 6\r")}},
    {"LfCrIsTwoBreaks", {Bytes("1 2\n\r3 4\n")}},
    {"CrCrLfIsTwoBreaks", {Bytes("1 2\r\r\n3 4\r\n")}},
    {"TwoBreaksAtTheEnd", {Bytes("1 2\r\n3 4\r\n\r\n")}},
    {"MixedBreaks", {Bytes("1 2\r\n3 4\n5 6\r7 8\r\n\n")}},
    {"NulEndsTheText", {Bytes("1 2\n3 4\n5 6\0" "garbage\n7 8\n"s)}},
    {"NulCutsALine", {Bytes("1 2\n3 45\0" "6 x\n"s)}},
    {"NulFirst", {Bytes("\0" "1 2\n"s)}},
    {"NulAfterCarriageReturn", {Bytes("1 2\r\0\n3 4\n"s)}},
    {"NulLateInALongFile", {Bytes(Lines(40, 0, 1) + "\0" + Lines(40, 100, 1))}},
    {"LineLongerThanAChunk", {Bytes("1 2\n" + std::string(200, '0') + "1.5 3." + std::string(150, '0') + "1\n4 5\n")}},
    {"SpacesAroundY", {Bytes("1  2\n3 4  \n5 6")}},
    {"ThreeNumbers", {Bytes("1 2\n3 4 5\n")}},
    {"LeadingSpace", {Bytes("1 2\n 3 4\n")}},
    {"Tab", {Bytes("1 2\n3\t4\n")}},
    {"NoSpace", {Bytes("1 2\n34\n")}},
    {"BadY", {Bytes(Lines(20, 0, 1) + "21 x\n" + Lines(20, 30, 1))}},
    {"XOverflowsBeforeBadY", {Bytes("1 2\n1e400 nonsense\n")}},
    {"YBeyondExtendedRange", {Bytes("1 2\n2 1e5000\n")}},
    {"ExponentPastTheCapAcrossAChunkEnd", {Bytes("1 2\n3 1e4000\n")}},
    {"TinyValuesBecomeZero", {Bytes("1e-400 2\n4.9406564584124654e-324 1\n")}},
    {"ManyShortLines", {Bytes([] {
         std::string text;
         for (int i = 0; i < 3000; ++i)
             text += std::to_string(i % 10) + " 1\n";
         return text;
     }())}},
    // The lines before the points, more than the room of a file read in one pass holds, place
    // the later chunks past the arrays' end.
    {"EmptyLinesBeforePoints", {Bytes(std::string(200, '\n') + Lines(10, 0, 1))}},
    {"Descending", {Bytes(Lines(50, 100, -2))}},
    {"DescendingWithEqualX", {Bytes("5 1\n4 2\n3 3\n3 4\n2 5\n-0 6\n0 7\n-0 8\n-1 9\n")}},
    {"Shuffled", {Bytes("3 1\n1 2\n2 3\n1 4\n-0 5\n3 6\n0 7\n-2 8\n1 9\n2.5 10\n")}},
    {"ShuffledThenBad", {Bytes("3 1\n1 2\n2 3\n1 4\nbad 5\n0 6\n")}},
    {"ByteOrderMark", {Bytes("\xEF\xBB\xBF" "1 2\n")}},
    {"FailureInTheSecondOfThreeFiles",
     {Bytes(Lines(30, 0, 1)), Bytes(Lines(15, 0, 1) + "15 2,5\n" + Lines(15, 16, 1)), Bytes(Lines(30, 0, 1))}},
    {"EmptyFilesBetween", {Bytes(""), Bytes("1 2\n"), Bytes(""), Bytes("\r\n")}},
    {"ManyTinyFiles", TinyFiles(40)},
    {"FifoAmongFiles", {Bytes("1 2\n"), File{File::Kind::Fifo, {}}, Bytes("3 4\n")}},
    {"DirectoryAmongFiles", {Bytes("1 2\n"), File{File::Kind::Directory, {}}, Bytes("3 4\n")}},
};

void PrintTo(const ReaderCase& readerCase, std::ostream* out)
{
    *out << readerCase.name;
}

struct Forcing {
    std::size_t chunkSize;
    unsigned threads;
};

const Forcing kForcings[] = {{1, 1}, {1, 4}, {2, 3}, {3, 2}, {5, 7}, {7, 4}, {16, 2}, {64, 8}, {1 << 20, 0}};

std::vector<std::string> MakeFiles(const std::vector<File>& files)
{
    std::vector<std::string> names;
    for (const File& file : files) {
        const std::string name = "s" + std::to_string(names.size() + 1) + ".dat";
        if (file.kind == File::Kind::Fifo)
            EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0);
        else if (file.kind == File::Kind::Directory)
            std::filesystem::create_directory(name);
        else
            ScratchDirectory::WriteFile(name, file.bytes);
        names.push_back(name);
    }
    return names;
}

class ReaderAgreement : public testing::TestWithParam<ReaderCase> {};

// A thread starter that lets the reader start only so many threads, then refuses as under a
// control group's pids.max; counts the threads asked for.
WorkerPool::ThreadStarter StartingOnly(unsigned allowed, std::shared_ptr<unsigned> asked)
{
    return [allowed, asked](WorkerThread::Body body) {
        if ((*asked)++ >= allowed)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return WorkerPool::StartThread(std::move(body));
    };
}

}

TEST_P(ReaderAgreement, MatchesTheSequentialReaderAtAnyChunkSize)
{
    ScratchDirectory scratch;
    const std::vector<std::string> names = MakeFiles(GetParam().files);
    const ReadOutcome expected = InXOrder(ReadLineByLine(names));
    for (const Forcing& forcing : kForcings)
        for (const bool wholeList : {false, true}) {
            const SeriesReaderOptions options{forcing.chunkSize, forcing.threads, {}, {}};
            SeriesReader reader(options);
            const ReadOutcome read = wholeList ? ReadFileList(options, names) : ReadFiles(reader, names);
            EXPECT_EQ(OutcomeDifference(expected, read), "")
                << "chunks of " << forcing.chunkSize << " bytes, " << forcing.threads << " threads"
                << (wholeList ? ", the whole list" : "");
        }
    // Refused some of its threads or all, a reader works with those it got, down to the caller's.
    for (const unsigned allowed : {0u, 1u}) {
        const auto asked = std::make_shared<unsigned>(0);
        SeriesReader reader({3, 4, {}, StartingOnly(allowed, asked)});
        EXPECT_EQ(OutcomeDifference(expected, ReadFiles(reader, names)), "") << allowed << " threads allowed";
        EXPECT_EQ(OutcomeDifference(expected, ReadFileList({2, 4, {}, StartingOnly(allowed, asked)}, names)), "")
            << allowed << " threads allowed, the whole list";
        EXPECT_GT(*asked, allowed);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderAgreement, testing::ValuesIn(kCases));

namespace {

// The memory left for a file of that many bytes to be read in two passes: one point short of
// what one pass needs, the room for every point its size allows, and still enough for its lines
// when they are fewer than that.
SeriesReaderOptions TwoPasses(const Forcing& forcing, std::size_t size)
{
    const std::uint64_t memory = LeastMemoryFor(size / 4 + 1, 16) - 1;
    return {forcing.chunkSize, forcing.threads, [memory] { return std::optional<std::uint64_t>(memory); }, {}};
}

struct PassesCase {
    const char* name;
    std::string text;
};

void PrintTo(const PassesCase& passesCase, std::ostream* out)
{
    *out << passesCase.name;
}

class Passes : public testing::TestWithParam<PassesCase> {};

const PassesCase kPassesCases[] = {
    {"Empty", ""},
    {"LastLineWithoutBreak", "1 2\n3 4\n5 6.5"},
    {"CrLfAcrossAChunkBoundary", "1 2\r\n3 4\r\n5.5 6\r\n7 8\r\n"},
    {"CarriageReturnsOnly", "1 2\r3 4\r5 6.5"},
    {"BadLineInAMiddleChunk", Lines(30, 0, 1) + "15 x\n" + Lines(30, 40, 1)},
    {"LineLongerThanAChunk", "1 2\n" + std::string(300, '0') + "1.5 3\n4 5\n"},
    {"NulInTheText", Lines(10, 0, 1) + "\0"s + Lines(10, 20, 1)},
    {"OutOfOrder", Lines(20, 40, -2) + Lines(20, 1, 2)},
};

}  // namespace

// A file read in one pass gives what the same file read in two gives, and what the sequential
// reader gives, with no room kept past its points.
TEST_P(Passes, OnePassReadsAsTwoDo)
{
    ScratchDirectory scratch;
    const std::string& text = GetParam().text;
    ScratchDirectory::WriteFile("s1.dat", text);
    const ReadOutcome expected = InXOrder(ReferenceRead({text}, '.'));
    for (const Forcing& forcing : {Forcing{1, 1}, Forcing{1, 4}, Forcing{3, 2}, Forcing{5, 7}, Forcing{64, 8},
                                   Forcing{1 << 20, 0}}) {
        SCOPED_TRACE("chunks of " + std::to_string(forcing.chunkSize) + " bytes, "
                     + std::to_string(forcing.threads) + " threads");
        SeriesReader onePass({forcing.chunkSize, forcing.threads, {}, {}});
        EXPECT_EQ(OutcomeDifference(expected, ReadFiles(onePass, {"s1.dat"})), "");
        const SeriesFileRead read = onePass.Read("s1.dat");
        EXPECT_EQ(read.points.X.size(), read.points.Count);
        SeriesReader twoPasses(TwoPasses(forcing, text.size()));
        EXPECT_EQ(OutcomeDifference(expected, ReadFiles(twoPasses, {"s1.dat"})), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Passes, testing::ValuesIn(kPassesCases));

TEST(SeriesReader, FailsAtTheFileThatCannotBeOpenedAndReadsNoneAfterIt)
{
    ScratchDirectory scratch;
    const std::vector<std::string> names =
        MakeFiles({Bytes("1 2\n"), File{File::Kind::Fifo, {}}, Bytes("3 4\n")});
    SeriesReader reader({4, 2, {}, {}});
    const ReadOutcome load = ReadFiles(reader, names);
    ASSERT_EQ(load.files.size(), 2u);
    EXPECT_EQ(load.files[0].size(), 1u);
    EXPECT_TRUE(load.files[1].empty());
    EXPECT_EQ(load.message, "Cannot open file s2.dat");
}

TEST(SeriesReader, StopsAtTheFirstNulOfAHugeSparseFile)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", "1 2\n3 4\n");
    ASSERT_EQ(::truncate("s1.dat", std::int64_t{10} << 30), 0);
    const SeriesFileRead read = SeriesReader().Read("s1.dat");
    EXPECT_FALSE(read.failure);
    EXPECT_EQ(read.points.Count, 2u);
}

// Points that do not fit in the memory left are refused when no disk takes them either.
TEST(SeriesReader, RefusesPointsThatDoNotFitInTheMemoryLeftNorOnADisk)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", "1 2\n3 4\n5 6\n");
    const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    const auto withMemory = [](std::uint64_t bytes) {
        return SeriesReader({4, 2, [bytes] { return std::optional<std::uint64_t>(bytes); }, {}}).Read("s1.dat");
    };
    const SeriesFileRead tooLittle = withMemory(LeastMemoryFor(3, 16) - 1);
    EXPECT_EQ(tooLittle.points.Count, 0u);
    EXPECT_THROW(std::rethrow_exception(tooLittle.failure), std::bad_alloc);
    const SeriesFileRead enough = withMemory(LeastMemoryFor(3, 16));
    EXPECT_FALSE(enough.failure);
    EXPECT_EQ(enough.points.Count, 3u);
}

// Points on a disk leave memory, their index of extremes does not: a file whose index does not
// fit in the memory left is refused, with no file of points left behind, though a disk takes
// the points.
TEST(SeriesReader, RefusesPointsOnADiskWhoseIndexDoesNotFitInTheMemoryLeft)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    ScratchDirectory scratch;
    constexpr std::size_t kLines = 50'000;
    ScratchDirectory::WriteFile("s1.dat", Lines(kLines, 0, 1));
    const FileEnvironment onDisk(disk.Path().c_str(), kMemoryFolder.c_str(), nullptr);
    const auto withMemory = [](std::uint64_t bytes) {
        return SeriesReader({1 << 12, 2, [bytes] { return std::optional<std::uint64_t>(bytes); }, {}}).Read("s1.dat");
    };
    const std::uint64_t least = LeastMemoryOnDiskFor(kLines);
    EXPECT_GT(least, std::uint64_t(kLines * SeriesPoints::kIndexBytesPerPoint));
    const SeriesFileRead tooLittle = withMemory(least - 1);
    EXPECT_EQ(tooLittle.points.Count, 0u);
    EXPECT_THROW(std::rethrow_exception(tooLittle.failure), std::bad_alloc);
    EXPECT_TRUE(disk.Empty());
    const SeriesFileRead enough = withMemory(least);
    EXPECT_FALSE(enough.failure);
    EXPECT_EQ(enough.points.Count, kLines);
    EXPECT_LT(least, LeastMemoryFor(kLines, 16)) << "the points were on the disk";
}

// Under a memory control group, a load of points on a disk keeps in memory their index of
// extremes and the page tables that map them (3e8 points keep some 180 MB). Counts of up to
// 2^20, whole blocks at every level, are indexed; larger ones take what 2^20 take, point for
// point.
TEST(SeriesReader, TakesOnlyPointsOnADiskWhoseIndexFitsInTheMemoryLeft)
{
    double indexPerPoint = 0;
    for (const std::uint64_t count : {1ull, 33ull, 4097ull, 1ull << 20, 300'000'000ull, 3'000'000'000ull}) {
        if (count <= 1ull << 20) {
            SeriesPoints points;
            points.addAll(ValueArray::Uninitialized(count), ValueArray::Uninitialized(count), {0, 0}, true);
            points.arrange();
            indexPerPoint = double(points.bytes() - 2 * sizeof(double) * count) / double(count);
        }
        const auto kept = std::uint64_t(indexPerPoint * double(count)) + 2 * sizeof(double) * count / 512;
        EXPECT_GE(LeastMemoryOnDiskFor(count), kept) << count << " points";
    }
}

// Where the memory left holds the index of every point a file's size allows on a disk, the
// arrays of a read in one pass are made there, for that many points; with a byte less, none are,
// and the read takes two passes.
TEST(LoadMemory, GivesARoomOnADiskForOnePassWhenTheMemoryLeftHoldsItsIndex)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const FileEnvironment onDisk(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
    constexpr std::uint64_t kSize = 4'000'000;
    const std::size_t room = MostSeriesPoints(kSize);
    const std::uint64_t least = LeastMemoryOnDiskFor(room);
    {
        PointArrays points;
        EXPECT_EQ(LoadMemory([least] { return std::optional<std::uint64_t>(least); }).RoomOnDiskForOnePass(kSize, points),
                  room);
        EXPECT_EQ(points.X.size(), room);
        EXPECT_EQ(points.Y.size(), room);
        for (const ValueArray* values : {&points.X, &points.Y}) {
            const std::string mapping = MappingOf(values->data());
            EXPECT_NE(mapping.find(" rw-s "), std::string::npos) << "not a file's shared mapping: " << mapping;
            EXPECT_NE(mapping.find(disk.Path() + "/"), std::string::npos) << "not on the disk: " << mapping;
        }
    }
    PointArrays points;
    EXPECT_EQ(LoadMemory([least] { return std::optional<std::uint64_t>(least - 1); }).RoomOnDiskForOnePass(kSize, points),
              0u);
    EXPECT_TRUE(points.X.empty() && points.Y.empty());
    const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    EXPECT_EQ(LoadMemory([least] { return std::optional<std::uint64_t>(least); }).RoomOnDiskForOnePass(kSize, points),
              0u);
    EXPECT_TRUE(points.X.empty() && points.Y.empty());
}

// A file whose points do not fit in the memory left reads, on a disk, as it reads in memory: the
// same points, the same failure, and nothing of it left in the disk's folder, in one pass (the
// memory left holds the index of every point its size allows) and in two (it holds the index of
// its lines only). Without the disk the same read is refused, so the points read here were on it.
TEST(SeriesReader, PointsBeyondTheMemoryLeftReadOnADiskAsInMemory)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    ScratchDirectory scratch;
    for (const PassesCase& passesCase : kPassesCases) {
        // Points out of order are sorted on the disk too, in runs that need no memory left.
        if (passesCase.text.empty())
            continue;
        ScratchDirectory::WriteFile("s1.dat", passesCase.text);
        // Memory for what points on a disk keep in memory (their index) and no more, for every
        // line the file has, whatever ends its lines.
        const auto breaks = std::ranges::count_if(passesCase.text, [](char c) { return c == '\n' || c == '\r'; });
        const ReadOutcome expected = InXOrder(ReferenceRead({passesCase.text}, '.'));
        for (const std::uint64_t indexed : {std::uint64_t(breaks + 1), MostSeriesPoints(passesCase.text.size())})
        for (const Forcing forcing : {Forcing{1, 1}, Forcing{3, 2}, Forcing{64, 8}, Forcing{1 << 20, 0}}) {
            SCOPED_TRACE(passesCase.name + " in chunks of "s + std::to_string(forcing.chunkSize) + " bytes, the index of " +
                         std::to_string(indexed) + " points in memory");
            const std::uint64_t memory = LeastMemoryOnDiskFor(indexed);
            const auto noMemory = [memory] { return std::optional<std::uint64_t>(memory); };
            {
                const FileEnvironment onDisk(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
                SeriesReader beyond({forcing.chunkSize, forcing.threads, noMemory, {}});
                EXPECT_EQ(OutcomeDifference(expected, ReadFiles(beyond, {"s1.dat"})), "");
                EXPECT_TRUE(disk.Empty());
            }
            const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
            const SeriesFileRead refused = SeriesReader({forcing.chunkSize, forcing.threads, noMemory, {}}).Read("s1.dat");
            EXPECT_THROW(std::rethrow_exception(refused.failure), std::bad_alloc);
        }
    }
}

// Under a memory control group the system kills a program that takes more than the group
// allows, rather than fail an allocation: a load takes only points that leave, once they are on
// the chart with their series' index of extremes and the page tables that map them, room for
// the program to go on with (drawing the lines after a load took about 6 MB). Counts of up to a
// million are put on a series; larger ones take what a million take, point for point.
TEST(SeriesReader, TakesOnlyPointsThatLeaveRoomOnceOnTheChart)
{
    constexpr std::uint64_t kRoomToGoOn = std::uint64_t{8} << 20;
    constexpr std::uint64_t kPageTableBytesPerByte = 512; // 8 bytes for each page of 4 KiB
    double keptPerPoint = 0;
    for (const std::uint64_t count : {1ull, 31ull, 33ull, 4097ull, 1'000'000ull, 100'000'000ull, 3'000'000'000ull}) {
        std::uint64_t kept = static_cast<std::uint64_t>(keptPerPoint * static_cast<double>(count));
        if (count <= 1'000'000) {
            ValueArray x = ValueArray::Uninitialized(count);
            ValueArray y = ValueArray::Uninitialized(count);
            for (std::size_t i = 0; i < count; ++i)
                x[i] = y[i] = static_cast<double>(i);
            SeriesPoints points;
            points.addAll(std::move(x), std::move(y), {0, static_cast<double>(count - 1)}, true);
            points.arrange();
            kept = points.bytes();
            keptPerPoint = static_cast<double>(kept) / static_cast<double>(count);
        }
        kept += kept / kPageTableBytesPerByte;
        EXPECT_GE(LeastMemoryFor(count, 16), kept + kRoomToGoOn) << count << " points";
    }
}

// Small files read side by side share the memory left when they start: each takes its points'
// share, and the first that finds too little left fails, where each would fit alone.
TEST(SeriesReader, SmallFilesSideBySideTogetherTakeNoMoreThanTheMemoryLeft)
{
    ScratchDirectory scratch;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("s" + std::to_string(i) + ".dat");
        ScratchDirectory::WriteFile(names.back(), Lines(100, 0, 1));
    }
    // With no disk to take the points that do not fit.
    const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    const std::uint64_t memory = LeastMemoryFor(5 * 100, 16);
    SeriesReader reader({1 << 20, 1, [memory] { return std::optional<std::uint64_t>(memory); }, {}});
    const std::vector<SeriesFileRead> reads = reader.ReadSideBySide(names, {});
    ASSERT_GE(reads.size(), 2u);
    ASSERT_LE(reads.size(), 6u) << "more points than fit in one piece of that memory";
    const std::size_t whole = reads.size() - 1;
    for (std::size_t i = 0; i < whole; ++i) {
        EXPECT_FALSE(reads[i].failure) << names[i];
        EXPECT_EQ(reads[i].points.Count, 100u) << names[i];
    }
    EXPECT_EQ(reads[whole].points.Count, 0u);
    EXPECT_THROW(std::rethrow_exception(reads[whole].failure), std::bad_alloc);
}

// The memory check counts every line, those that would fail to convert too, whether the file is
// read in two passes (the memory left is short of the room of every point its size allows) or
// in one, where the lines of the chunks after the first that failed are still counted when
// they may not fit, with no disk to take them: one point and a hundred lines "x", 204 bytes,
// room for 52 points, 101 lines.
TEST(SeriesReader, RefusesTheLinesThatDoNotFitInTheMemoryLeftInOnePassAsInTwo)
{
    ScratchDirectory scratch;
    std::string text = "1 2\n";
    for (int i = 0; i < 100; ++i)
        text += "x\n";
    ScratchDirectory::WriteFile("s1.dat", text);
    const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    struct Case {
        std::uint64_t memory;
        bool refused;
    };
    for (const Case memoryCase : {Case{LeastMemoryFor(52, 16) - 1, true}, Case{LeastMemoryFor(52, 16), true},
                                  Case{LeastMemoryFor(101, 16) - 1, true}, Case{LeastMemoryFor(101, 16), false}})
        for (const Forcing forcing : {Forcing{4, 2}, Forcing{1, 3}, Forcing{1 << 20, 0}}) {
            const std::uint64_t memory = memoryCase.memory;
            const SeriesFileRead read =
                SeriesReader({forcing.chunkSize, forcing.threads, [memory] { return std::optional<std::uint64_t>(memory); }, {}})
                    .Read("s1.dat");
            SCOPED_TRACE(std::to_string(memory) + " bytes, chunks of " + std::to_string(forcing.chunkSize));
            EXPECT_EQ(read.points.Count, memoryCase.refused ? 0u : 1u);
            if (memoryCase.refused)
                EXPECT_THROW(std::rethrow_exception(read.failure), std::bad_alloc);
            else
                EXPECT_THROW(std::rethrow_exception(read.failure), EConvertError);
        }
}

TEST(SeriesReader, CancelledKeepsAPrefixOfThePointsAndFailsWithEAbort)
{
    ScratchDirectory scratch;
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    ScratchDirectory::WriteFile("s1.dat", text);
    int calls = 0;
    const SeriesFileRead read = SeriesReader({256, 1, {}, {}}).Read("s1.dat", [&calls](std::uint64_t done, std::uint64_t total) {
        EXPECT_LE(done, total);
        ++calls;
        return false;
    });
    // A read that beat the first wait is whole; any other stopped where it stood, which may be
    // its end.
    if (calls == 0) {
        EXPECT_FALSE(read.failure);
        EXPECT_EQ(read.points.Count, 400000u);
    } else {
        EXPECT_THROW(std::rethrow_exception(read.failure), EAbort);
        EXPECT_LE(read.points.Count, 400000u);
    }
    for (std::size_t i = 0; i < read.points.Count; ++i)
        ASSERT_EQ(read.points.X.data()[i], static_cast<double>(i));
}

// The memory check before a sort: points out of order need the memory of the sort as well as
// their own, or else a disk that takes them sorted in runs; when neither is to be had they go,
// with the failure found before the sort still the one reported.
struct SortMemoryCase {
    std::string name;
    std::string bytes;
    std::uint64_t memory;
    bool disk;                // a disk in the temporary folder, else none anywhere
    std::size_t points;       // kept
    std::string failureClass; // empty for none
};

void PrintTo(const SortMemoryCase& sortCase, std::ostream* out)
{
    *out << sortCase.name;
}

class SortMemory : public testing::TestWithParam<SortMemoryCase> {};

TEST_P(SortMemory, KeepsThePointsOnlyWhenTheirSortFits)
{
    const SortMemoryCase& sortCase = GetParam();
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", sortCase.bytes);
    const FileEnvironment environment(sortCase.disk ? disk.Path().c_str() : kMemoryFolder.c_str(),
                                      kMemoryFolder.c_str(), nullptr);
    const std::uint64_t memory = sortCase.memory;
    const SeriesFileRead read =
        SeriesReader({4, 2, [memory] { return std::optional<std::uint64_t>(memory); }, {}}).Read("s1.dat");
    EXPECT_EQ(read.points.Count, sortCase.points);
    EXPECT_TRUE(std::is_sorted(read.points.X.data(), read.points.X.data() + read.points.Count));
    if (sortCase.failureClass.empty()) {
        EXPECT_FALSE(read.failure);
        return;
    }
    ASSERT_TRUE(read.failure);
    try {
        std::rethrow_exception(read.failure);
    } catch (const std::exception& e) {
        EXPECT_EQ(ClassOf(e), sortCase.failureClass) << e.what();
    }
}

// Ten points out of order, read in a memory left that holds their sort, their eleven lines or
// ten lines in order: the check of the sort comes after the points are stored, with the same
// memory left in these cases.
const std::string kTenOutOfOrder = "9 0\n8 1\n7 2\n6 3\n5 4\n0 5\n1 6\n2 7\n3 8\n4 9\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SortMemory,
    testing::Values(
        SortMemoryCase{"OutOfOrderWithRoomForTheSort", kTenOutOfOrder, LeastMemoryFor(10, 18), false, 10, ""},
        SortMemoryCase{"OutOfOrderWithRoomForThePointsOnly", kTenOutOfOrder, LeastMemoryFor(10, 18) - 1, false, 0,
                       typeid(std::bad_alloc).name()},
        SortMemoryCase{"OutOfOrderWithRoomForThePointsAndADisk", kTenOutOfOrder, LeastMemoryFor(10, 18) - 1, true, 10,
                       ""},
        SortMemoryCase{"FailedLineBeforeASortThatDoesNotFit", kTenOutOfOrder + "x\n", LeastMemoryFor(11, 16), false, 0,
                       typeid(EConvertError).name()},
        SortMemoryCase{"FailedLineBeforeASortOnADisk", kTenOutOfOrder + "x\n", LeastMemoryFor(11, 16), true, 10,
                       typeid(EConvertError).name()},
        SortMemoryCase{"InOrderNeedsNoRoomForASort", "0 0\n1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n7 7\n8 8\n9 9\n",
                       LeastMemoryFor(10, 16), false, 10, ""}));

namespace {

// A file that takes one worker on chunks of 64 bytes, each read on its own, several times as
// long to read as the first wait.
void WriteSlowFile(const std::string& name)
{
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    ScratchDirectory::WriteFile(name, text);
}

struct WaitingFailed : std::runtime_error {
    WaitingFailed() : std::runtime_error("the progress window failed") {}
};

}  // namespace

// What the waiting function throws is the read's failure, and it stops the workers before the
// read's arrays, file and chunks go: the reader is then ready for the next file at once.
TEST(SeriesReader, AWaitingFunctionThatThrowsEndsTheReadWithItsFailure)
{
    ScratchDirectory scratch;
    WriteSlowFile("s1.dat");
    ScratchDirectory::WriteFile("s2.dat", "1 2\n3 4\n");
    SeriesReader reader({64, 1, {}, {}});
    int calls = 0;
    const SeriesFileRead thrown = reader.Read("s1.dat", [&calls](std::uint64_t, std::uint64_t) -> bool {
        ++calls;
        throw WaitingFailed();
    });
    ASSERT_GT(calls, 0) << "the read beat the first wait";
    EXPECT_THROW(std::rethrow_exception(thrown.failure), WaitingFailed);
    const SeriesFileRead next = reader.Read("s2.dat");
    EXPECT_FALSE(next.failure);
    ASSERT_EQ(next.points.Count, 2u);
    EXPECT_EQ(next.points.X.data()[1], 3.0);
    EXPECT_EQ(next.points.Y.data()[1], 4.0);
}

// The bytes dealt with go from none to the whole file as a read in one pass goes, as they do
// over the two passes: the calls made during the read never go back or past the size, and the
// last but one, made a wait or two before the end, is past the half that one of two passes
// would reach.
TEST(SeriesReader, TellsTheBytesDealtWithUpToTheWholeFile)
{
    ScratchDirectory scratch;
    WriteSlowFile("s1.dat");
    std::vector<std::uint64_t> done;
    std::uint64_t size = 0;
    const SeriesFileRead read = SeriesReader({64, 1, {}, {}}).Read("s1.dat", [&](std::uint64_t bytes, std::uint64_t total) {
        done.push_back(bytes);
        size = total;
        return true;
    });
    EXPECT_FALSE(read.failure);
    if (done.size() < 6)
        GTEST_SKIP() << "the read beat the waits";
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_LE(done.back(), size);
    EXPECT_GT(done[done.size() - 2], size / 2);
}

// The call at the end of a read, made when the last one is long ago, fails the read when it
// throws, as a call during the read does; nothing is thrown out of the read. And a read that
// already failed makes no such call: the waiting function that failed it is not asked again.
TEST(SeriesReader, AWaitingFunctionThatThrowsAtTheEndOfAReadIsItsFailure)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", "1 2\n3 4\n");
    ScratchDirectory::WriteFile("s2.dat", "1 2\nx\n");
    SeriesReader reader({4, 2, {}, {}});
    int calls = 0;
    const auto fail = [&calls](std::uint64_t, std::uint64_t) -> bool {
        ++calls;
        throw WaitingFailed();
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    SeriesFileRead read;
    ASSERT_NO_THROW(read = reader.Read("s1.dat", fail));
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(std::rethrow_exception(read.failure), WaitingFailed);
    EXPECT_EQ(read.points.Count, 2u);

    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ASSERT_NO_THROW(read = reader.Read("s2.dat", fail));
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(std::rethrow_exception(read.failure), EConvertError);
}

// A run of short reads still tells the caller where it stands every few milliseconds: a read that
// ends when the last call is that long ago calls once more, with the whole file dealt with, and
// Cancel there ends the read with EAbort, its points kept.
TEST(SeriesReader, CallsTheWaitingFunctionAtTheEndOfAReadWhenTheLastCallIsLongAgo)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", "1 2\n3 4\n");
    SeriesReader reader({4, 2, {}, {}});
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    const auto cancel = [&calls](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
        return false;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const SeriesFileRead late = reader.Read("s1.dat", cancel);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(std::uint64_t{8}, std::uint64_t{8}));
    EXPECT_THROW(std::rethrow_exception(late.failure), EAbort);
    EXPECT_EQ(late.points.Count, 2u);
}

// Cancel, or a waiting function that throws, while a run of small files is read side by side:
// the files before the first one not read whole are kept, and that one fails with EAbort or
// what was thrown, as when they are read one by one; when every file was read by then, the last
// one fails so, its points kept, so that the load still stops.
TEST(SeriesLoad, StoppedAmongSmallFilesKeepsTheWholeFilesBeforeAndFailsAtTheNext)
{
    constexpr int kFiles = 3000;
    ScratchDirectory scratch;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back(std::string("s").append(std::to_string(i + 1)).append(".dat"));
        ScratchDirectory::WriteFile(names.back(), Lines(100, i, 1));
    }
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the waiting function throws" : "cancelled");
        std::vector<std::string> shown;
        SeriesLoad load(names, [&](const LoadProgress& progress) {
            EXPECT_LE(progress.done, progress.total);
            EXPECT_FALSE(progress.sorting);
            shown.push_back(progress.file);
            if (throws)
                throw WaitingFailed();
            return false;
        }, {std::size_t{1} << 20, 1, {}, {}});
        int whole = 0;
        SeriesFileRead read;
        for (; whole < kFiles; ++whole) {
            read = load.ReadNext();
            if (read.failure)
                break;
            ASSERT_EQ(read.points.Count, 100u) << names[static_cast<std::size_t>(whole)];
            ASSERT_EQ(read.points.X.data()[0], whole + 0.25);
        }
        if (shown.empty()) {
            EXPECT_EQ(whole, kFiles) << "the files beat the first wait";
            continue;
        }
        ASSERT_LT(whole, kFiles);
        if (throws)
            EXPECT_THROW(std::rethrow_exception(read.failure), WaitingFailed);
        else
            EXPECT_THROW(std::rethrow_exception(read.failure), EAbort);
        // Stopped once every file was read, the last one keeps its points.
        if (whole == kFiles - 1 && read.points.Count == 100)
            continue;
        EXPECT_EQ(read.points.Count, 0u);
        EXPECT_NE(std::find(names.begin(), names.end(), shown[0]), names.end()) << shown[0];
    }
}

namespace {

// What a load of one file out of order gives when the waiting function cancels from the first
// call that cancelAt takes on: the read, whether it was cancelled, the calls made in the sort,
// and whether the read went on after them.
struct CancelledLoad {
    SeriesFileRead read;
    bool cancelled = false;
    int sortingCalls = 0;
    bool readAfterSorting = false;
};

CancelledLoad LoadCancelling(const std::string& name, const std::function<bool(const LoadProgress&)>& cancelAt)
{
    CancelledLoad load;
    const std::uint64_t size = std::filesystem::file_size(name);
    SeriesLoad series({name}, [&](const LoadProgress& progress) {
        EXPECT_EQ(progress.file, name);
        EXPECT_EQ(progress.total, size);
        if (progress.sorting) {
            EXPECT_EQ(progress.done, size);
            ++load.sortingCalls;
        } else {
            load.readAfterSorting = load.readAfterSorting || load.sortingCalls > 0;
        }
        load.cancelled = load.cancelled || cancelAt(progress);
        return !load.cancelled;
    }, {std::size_t{1} << 16, 1, {}, {}});
    load.read = series.ReadNext();
    return load;
}

// Lines of X in repeated rising blocks, each Y the line's number: the points of any prefix of
// them in the order a line series puts them are known without a sort.
std::string RepeatedBlocks(int lines, int block)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i % block) + " " + std::to_string(i) + "\n";
    return text;
}

// Whether the points are the first count lines of RepeatedBlocks in X order, equal X in file
// order.
void ExpectFirstLinesInOrder(const PointArrays& points, int block)
{
    const std::size_t count = points.Count;
    const std::size_t blocks = (count + block - 1) / block;
    std::size_t i = 0;
    for (std::size_t x = 0; x < static_cast<std::size_t>(block); ++x)
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t line = b * block + x;
            if (line >= count)
                continue;
            ASSERT_EQ(points.X.data()[i], static_cast<double>(x)) << "point " << i << " of " << count;
            ASSERT_EQ(points.Y.data()[i], static_cast<double>(line)) << "point " << i << " of " << count;
            ++i;
        }
    EXPECT_EQ(i, count);
}

}  // namespace

// A large file out of order: its sort is a step of the progress of its own, named with the
// file. Cancel there, or during the read before it, stops the load (EAbort) but not the sort:
// what was read is kept, in X order.
TEST(SeriesLoad, CancelKeepsWhatWasReadInOrderAndTheSortShows)
{
    constexpr int kLines = 4'000'000;
    constexpr int kBlock = 100'003;
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", RepeatedBlocks(kLines, kBlock));
    const std::uint64_t size = std::filesystem::file_size("s1.dat");

    const CancelledLoad inTheSort =
        LoadCancelling("s1.dat", [](const LoadProgress& progress) { return progress.sorting; });
    if (inTheSort.sortingCalls == 0) {
        EXPECT_FALSE(inTheSort.read.failure) << "the sort beat the first wait";
    } else {
        EXPECT_THROW(std::rethrow_exception(inTheSort.read.failure), EAbort);
        EXPECT_FALSE(inTheSort.readAfterSorting);
    }
    EXPECT_EQ(inTheSort.read.points.Count, static_cast<std::size_t>(kLines));
    ExpectFirstLinesInOrder(inTheSort.read.points, kBlock);

    const CancelledLoad inTheRead =
        LoadCancelling("s1.dat", [size](const LoadProgress& progress) { return progress.done >= size / 2; });
    if (!inTheRead.cancelled)
        GTEST_SKIP() << "the read beat the wait at its half";
    EXPECT_THROW(std::rethrow_exception(inTheRead.read.failure), EAbort);
    EXPECT_GT(inTheRead.read.points.Count, static_cast<std::size_t>(kBlock)) << "no points out of order were kept";
    ExpectFirstLinesInOrder(inTheRead.read.points, kBlock);
}

// Cancelled when the memory left no longer holds the sort of what was read, nor a disk the sort
// in runs: the points go, and the read says why, where a cancelled read says nothing. Blocks of
// five lines put points out of order in the first chunk, however few chunks are read by then.
TEST(SeriesReader, CancelledWithoutRoomToSortWhatWasReadFailsOutOfMemory)
{
    if (!IsTmpfs(kMemoryFolder))
        GTEST_SKIP() << kMemoryFolder << " is not in memory";
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", RepeatedBlocks(400'000, 5));
    const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    std::atomic<bool> cancelled{false};
    SeriesReader reader(
        {64, 1, [&cancelled] { return cancelled ? std::optional<std::uint64_t>(0) : std::nullopt; }, {}});
    const SeriesFileRead read = reader.Read("s1.dat", [&cancelled](std::uint64_t, std::uint64_t) {
        cancelled = true;
        return false;
    });
    if (!cancelled)
        GTEST_SKIP() << "the read beat the first wait";
    EXPECT_THROW(std::rethrow_exception(read.failure), std::bad_alloc);
    EXPECT_EQ(read.points.Count, 0u);
}

// A writer truncating, rewriting and appending to the file while it is read: each read ends,
// with points in order, no more than the file ever held, and at most a failure of the reader's
// own kinds.
TEST(SeriesReader, SurvivesAFileChangingWhileItIsRead)
{
    ScratchDirectory scratch;
    const std::string full = Lines(3000, 0, 1);
    ScratchDirectory::WriteFile("s1.dat", full);
    std::atomic<bool> reading{true};
    std::jthread writer([&] {
        for (int round = 0; reading; ++round) {
            ASSERT_EQ(::truncate("s1.dat", static_cast<off_t>(full.size() / (2 + round % 5))), 0);
            std::ofstream("s1.dat", std::ios::binary | std::ios::app) << Lines(500, 5000 + round, 1);
            ScratchDirectory::WriteFile("s1.dat", full);
        }
    });
    SeriesReader reader({64, 4, {}, {}});
    for (int i = 0; i < 60; ++i) {
        const SeriesFileRead read = reader.Read("s1.dat");
        EXPECT_LE(read.points.Count, 3500u);
        EXPECT_TRUE(std::is_sorted(read.points.X.data(), read.points.X.data() + read.points.Count));
        if (read.failure) {
            EXPECT_THROW(std::rethrow_exception(read.failure), Exception);
        }
    }
    reading = false;
}

namespace {

// Lines "k k" for k from 0: every prefix of this text is a file a reader may come upon while
// a writer cuts it and writes it back.
std::string CountingLines(int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += std::to_string(k) + " " + std::to_string(k) + "\n";
    return text;
}

// Cuts the file at random lengths and writes it back, on a thread of its own.
class CuttingWriter {
public:
    CuttingWriter(const std::string& name, const std::string& text)
        : thread_([name, &text](std::stop_token stop) {
              const int descriptor = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
              std::mt19937 random(5);
              std::uniform_int_distribution<std::size_t> length(0, text.size());
              while (!stop.stop_requested()) {
                  const std::size_t cut = length(random);
                  EXPECT_EQ(::ftruncate(descriptor, static_cast<off_t>(cut)), 0);
                  for (std::size_t done = cut; done < text.size();) {
                      const ssize_t written = ::pwrite(descriptor, text.data() + done, text.size() - done,
                                                       static_cast<off_t>(done));
                      ASSERT_GT(written, 0);
                      done += static_cast<std::size_t>(written);
                  }
              }
              ::close(descriptor);
          })
    {
    }

private:
    std::jthread thread_;
};

}

// Whatever the writer does between the counting and the parsing, or between two chunks, a read
// gives what the sequential reader gives for one prefix of the text: never a line glued from two
// states of the file, never a message with bytes of another.
TEST(SeriesReader, FileCutAndWrittenBackGivesWhatSomePrefixGives)
{
    const std::string text = CountingLines(20000);
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            lineStarts.push_back(i + 1);
    // Every line of the text is whole and gives a point: what a prefix gives is the points of the
    // lines before its last one or two, as the whole text gives them, then what those give.
    const ReadOutcome whole = ReferenceRead({text}, '.');
    const auto prefixOutcome = [&](std::size_t linesBefore, std::size_t length) {
        const std::size_t from = lineStarts[linesBefore];
        ReadOutcome prefix = ReferenceRead({text.substr(from, length - from)}, '.');
        prefix.files.resize(1);
        prefix.files[0].insert(prefix.files[0].begin(), whole.files[0].begin(),
                               whole.files[0].begin() + static_cast<std::ptrdiff_t>(linesBefore));
        return prefix;
    };
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", text);
    const std::string here = std::filesystem::current_path() / "s1.dat";
    for (const Forcing forcing : {Forcing{1000, 4}, Forcing{4096, 8}, Forcing{333, 3}}) {
        CuttingWriter writer(here, text);
        for (int read = 0; read < 40; ++read) {
            SeriesReader reader({forcing.chunkSize, forcing.threads, {}, {}});
            const ReadOutcome load = ReadFiles(reader, {here});
            // The prefixes that end in the line of the last point or the one after it.
            const std::size_t count = load.files[0].size();
            const std::size_t linesBefore = count > 0 ? count - 1 : 0;
            const std::size_t to = lineStarts[std::min(count + 1, lineStarts.size() - 1)];
            bool legal = false;
            for (std::size_t length = lineStarts[linesBefore]; length <= to && !legal; ++length)
                legal = OutcomeDifference(prefixOutcome(linesBefore, length), load).empty();
            ASSERT_TRUE(legal) << count << " points, failure \"" << load.message << "\", chunks of "
                               << forcing.chunkSize;
        }
    }
}

namespace {

// The memory the process holds, from the kernel's count of its resident pages.
std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}

// A small series costs about its points: many one-point files held at once take a few MB at
// most, however large the pages that large series are stored on.
TEST(SeriesReader, ManySmallFilesCostAboutTheirPoints)
{
    constexpr int kFiles = 200;
    ScratchDirectory scratch;
    for (int i = 0; i < kFiles; ++i)
        ScratchDirectory::WriteFile(std::string("s").append(std::to_string(i + 1)).append(".dat"),
                                    std::to_string(i) + " 1\n");
    SeriesReader reader({4096, 4, {}, {}});
    // The workers and their buffers are there from the first read on.
    std::vector<SeriesFileRead> reads;
    reads.push_back(reader.Read("s1.dat"));
    const std::uint64_t before = ResidentBytes();
    for (int i = 1; i < kFiles; ++i)
        reads.push_back(reader.Read(std::string("s").append(std::to_string(i + 1)).append(".dat")));
    const std::uint64_t after = ResidentBytes();
    const std::uint64_t grown = after > before ? after - before : 0;
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(reads[static_cast<std::size_t>(i)].points.Count, 1u);
        ASSERT_EQ(reads[static_cast<std::size_t>(i)].points.X.data()[0], i);
    }
    // A series on a huge page of its own would take 4 MiB; what a file may cost here leaves room
    // for the allocator's bookkeeping, a sanitizer's included.
    EXPECT_LT(grown / kFiles, std::uint64_t{128} << 10) << grown << " bytes for " << kFiles << " points";
}
