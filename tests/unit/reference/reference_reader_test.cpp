#include "program_reader.h"
#include "reader_comparison.h"
#include "reader_input.h"
#include "reference_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>

using namespace std::string_literals;

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference reader is only worth comparing against if it is right itself: every public
// number string it accepts must give the correctly rounded double, or fail exactly where the
// double or the extended range ends.
TEST(ReferenceReader, ConvertsEveryAcceptedNumberStringCorrectly)
{
    int accepted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(NUMBER_STRINGS_DIR)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::istringstream lines(ReadBytes(entry.path()));
        std::string half, single, dbl, quad, text;
        while (lines >> half >> single >> dbl >> quad >> text) {
            const std::uint64_t bits = std::stoull(dbl, nullptr, 16);
            const bool beyondDouble = (bits & 0x7FF0000000000000) == 0x7FF0000000000000;
            const bool beyondExtended = (std::stoull(quad.substr(0, 4), nullptr, 16) & 0x7FFF) == 0x7FFF;
            for (const char separator : {'.', ','}) {
                std::string written = text;
                std::replace(written.begin(), written.end(), '.', separator);
                SCOPED_TRACE(entry.path().filename().string() + ": " + written);
                const ReferenceNumber number = ReferenceConvert(written, separator);
                if (beyondExtended) {
                    EXPECT_EQ(number.failure, ReadFailure::Convert);
                } else if (number.failure == ReadFailure::None) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(number.value), bits);
                } else if (number.failure == ReadFailure::Overflow) {
                    EXPECT_TRUE(beyondDouble);
                }
                accepted += number.failure == ReadFailure::None;
            }
        }
    }
    EXPECT_GT(accepted, 2 * 10000);
}

struct FileCase {
    std::string bytes;
    std::vector<Point> points;
    ReadFailure failure;
    std::string message;
};

const std::string kEmptyText = "'' is not a valid floating point value";

const FileCase kFileCases[] = {
    {"", {}, ReadFailure::None, ""},
    {"1 2\r\n3 4\r5 6\n7 8", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, ReadFailure::None, ""},
    {"1 2\n\r3 4\n", {{1, 2}}, ReadFailure::Convert, kEmptyText},
    {"1 2\r\r\n3 4\n", {{1, 2}}, ReadFailure::Convert, kEmptyText},
    {"1 2\n3 4\n\n", {{1, 2}, {3, 4}}, ReadFailure::Convert, kEmptyText},
    {"1 2\n3 4\0 5\n\n"s, {{1, 2}, {3, 4}}, ReadFailure::None, ""},
    {"1  2 \n. .\n1e 1E+\n", {{1, 2}, {0, 0}, {1, 1}}, ReadFailure::None, ""},
    {"1 2 3\n", {}, ReadFailure::Convert, "'2 3' is not a valid floating point value"},
    {" 1 2\n", {}, ReadFailure::Convert, kEmptyText},
    {"1e400 x\n", {}, ReadFailure::Overflow, "Floating point overflow"},
    {"1 1e4999\n", {}, ReadFailure::Convert, "'1e4999' is not a valid floating point value"},
    {"1 1e5000\n", {}, ReadFailure::Convert, "'1e5000' is not a valid floating point value"},
    {"1e-400 -0\n", {{0, -0.0}}, ReadFailure::None, ""},
};

TEST(ReferenceReader, FollowsTheFileFormat)
{
    for (const FileCase& c : kFileCases) {
        const ReadOutcome expected{{c.points}, c.failure, c.message};
        EXPECT_EQ(OutcomeDifference(expected, ReferenceRead({c.bytes}, '.')), "") << testing::PrintToString(c.bytes);
    }
}

// The fuzz targets' seed corpus, read by the reference reader and by the program's: the
// comparisons the fuzzer makes, run on every input it starts from, each read in two passes too
// (most of the inputs leave that little memory without changing their outcome).
TEST(ReaderAgainstReference, AgreeOnEveryCorpusInput)
{
    ProgramReader program;
    int inputs = 0;
    int inTwoPasses = 0;
    for (const auto& entry : std::filesystem::directory_iterator(READER_CORPUS_DIR)) {
        const std::string bytes = ReadBytes(entry.path());
        ReaderInput input = DecodeReaderInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        input.twoPasses = true;
        EXPECT_EQ(DifferenceFromReference(program, input), "") << entry.path().filename().string();
        inTwoPasses += MemoryForTwoPasses(input, ReferenceRead(input.contents, input.separator)).has_value();
        ++inputs;
    }
    EXPECT_GT(inputs, 100);
    EXPECT_GT(inTwoPasses, inputs / 2);
}

// The memory that sends a fuzz input to two passes sends each of its files there and changes
// nothing else, or is not given.
TEST(ReaderAgainstReference, TwoPassesOnlyWhereTheOutcomeStays)
{
    struct Case {
        std::vector<std::string> contents;
        std::optional<std::uint64_t> memory;
    };
    const Case cases[] = {
        // Below the room of 8 / 4 + 1 points, 16 bytes each, and still room for two lines.
        {{"1 2\n3 4\n"}, LeastMemoryFor(3, 16) - 1},
        {{"1 2\n3 4\n", "15 6\n7 8\n"}, LeastMemoryFor(3, 16) - 1},
        // The smallest file's room is too little for the larger one's lines.
        {{"1 2\n3 4\n5 6\n", "1 2\n"}, std::nullopt},
        // More lines than the memory holds points: the count would refuse the file.
        {{"1 2\n\n\n\n\n\n"}, std::nullopt},
        // Out of order, its sort does not fit.
        {{"9 0\n8 1\n7 2\n6 3\n5 4\n4 5\n3 6\n2 7\n1 8\n0 9\n"}, std::nullopt},
        {{""}, UINT64_MAX},
    };
    for (const Case& c : cases) {
        ReaderInput input;
        input.contents = c.contents;
        EXPECT_EQ(MemoryForTwoPasses(input, ReferenceRead(input.contents, '.')), c.memory)
            << testing::PrintToString(c.contents);
    }
}

}  // namespace
