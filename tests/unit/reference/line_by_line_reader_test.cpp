/*
 * Checks how ReadSeriesFile splits a text file into X and Y, converts them and stops at the first
 * failure. Read collects the points passed to the callback together with the message of a caught
 * exception, and ReadText writes the bytes to s1.dat before calling it. The table of small files
 * covers separators, line ends and number texts; later tests cover the decimal comma, a throwing
 * callback, buffer boundaries and names that cannot be opened. File names are relative, so each
 * test creates its ScratchDirectory before touching one.
 */
#include "line_by_line_reader.h"
#include "line_reader.h"
#include "point.h"
#include "sysutils.h"

#include "decimal_separator.h"
#include "scratch_directory.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace std::string_literals;

namespace {

using Points = std::vector<Point>;

struct LineByLineOutcome {
    Points points;
    std::string error; // the message of the exception that ended the reading, empty when none
};

// Failure narrows what is caught: an exception of another type leaves Read and fails the test, so
// Read<EFOpenError> checks the type as well as the message.
template <typename Failure = Exception>
LineByLineOutcome Read(const std::string& name)
{
    // Declared outside the try, so points handed over before an exception are still returned with
    // its message.
    LineByLineOutcome outcome;
    try {
        ReadSeriesFile(name, [&outcome](double x, double y) { outcome.points.push_back({x, y}); });
    } catch (const Failure& e) {
        outcome.error = e.what();
    }
    return outcome;
}

LineByLineOutcome ReadText(const std::string& bytes)
{
    ScratchDirectory::WriteFile("s1.dat", bytes);
    return Read("s1.dat");
}

struct FileCase {
    std::string bytes;
    Points points;
    std::string error;
};

// A line without a space gives this too, even "end": X is converted first, and its text is then
// empty.
const std::string kEmptyText = "'' is not a valid floating point value";
// 1e400 is beyond a double and gives this, while 1e4999 is refused as text; 1e-400 quietly becomes
// 0.
const std::string kOverflow = "Floating point overflow";

// The first space divides a line, so "1 2 3" fails on '2 3'. A final line end adds no empty line,
// but "\n\r" is two line ends and leaves one between them. A zero byte ends the reading without an
// error, and the s suffix keeps the bytes after it in the string. The literal after \xBF is
// separate because a hex escape would otherwise take in the 1.
const FileCase kFileCases[] = {
    {"", {}, ""},
    {"1 2", {{1, 2}}, ""},
    {"1 2\n3 4\n", {{1, 2}, {3, 4}}, ""},
    {"1 2\r\n3 4\r\n", {{1, 2}, {3, 4}}, ""},
    {"1 2\r3 4\r", {{1, 2}, {3, 4}}, ""},
    {"1  2\n1 2 \n", {{1, 2}, {1, 2}}, ""},
    {". .\n1E 1e\n", {{0, 0}, {1, 1}}, ""},
    {"-1.5e2 +.5e-1\n", {{-150, 0.05}}, ""},
    {"1 2\n\n3 4\n", {{1, 2}}, kEmptyText},
    {"1 2\n3 4\n\n", {{1, 2}, {3, 4}}, kEmptyText},
    {"1 2\n\r3 4\n", {{1, 2}}, kEmptyText},
    {"1 2\r\r\n3 4\n", {{1, 2}}, kEmptyText},
    {"1\t2\n", {}, kEmptyText},
    {" 1 2\n", {}, kEmptyText},
    {"12\n", {}, kEmptyText},
    {"1 \n", {}, kEmptyText},
    {"1 2 3\n", {}, "'2 3' is not a valid floating point value"},
    {"1 2\n3 x \n5 6\n", {{1, 2}}, "'x ' is not a valid floating point value"},
    {"1,5 2\n", {}, "'1,5' is not a valid floating point value"},
    {"1x 2\n", {}, "'1x' is not a valid floating point value"},
    {"- 2\n", {}, "'-' is not a valid floating point value"},
    {"1e5000 2\n", {}, "'1e5000' is not a valid floating point value"},
    {"1e 2\n+. -.\n", {{1, 2}, {0, -0.0}}, ""},
    {"1e400 bad\n", {}, kOverflow},
    {"1e400 1e4999\n", {}, kOverflow},
    {"1e4999 1e400\n", {}, "'1e4999' is not a valid floating point value"},
    {"1 1e400\n", {}, kOverflow},
    {"1e-400 1\n", {{0, 1}}, ""},
    {"\xEF\xBB\xBF" "1 2\n3 4\n", {}, "'\xEF\xBB\xBF" "1' is not a valid floating point value"},
    {"1 2\n3 4\0 5\n6 7\n"s, {{1, 2}, {3, 4}}, ""},
    {"1 2\0"s, {{1, 2}}, ""},
    {"\0" "1 2\n"s, {}, ""},
};

}

TEST(ReadSeriesFile, HandsOverEachPointUntilTheFirstFailure)
{
    ScratchDirectory scratch;
    for (const FileCase& c : kFileCases) {
        const LineByLineOutcome outcome = ReadText(c.bytes);
        EXPECT_EQ(outcome.points, c.points) << testing::PrintToString(c.bytes);
        EXPECT_EQ(outcome.error, c.error) << testing::PrintToString(c.bytes);
    }
}

TEST(ReadSeriesFile, FollowsTheDecimalComma)
{
    ScratchDirectory scratch;
    // The comma is in force only inside the lambda; the second line shows that a point is then
    // refused.
    const LineByLineOutcome comma = [] {
        const ScopedDecimalSeparator use(',');
        return ReadText("1,5 -0,25\n1.5 2\n");
    }();
    EXPECT_EQ(comma.points, (Points{{1.5, -0.25}}));
    EXPECT_EQ(comma.error, "'1.5' is not a valid floating point value");
}

// An exception from the callback leaves ReadSeriesFile with its type intact, and the callback is
// not called for the second line.
TEST(ReadSeriesFile, HandsOverEachPointBeforeTheNextLineIsConverted)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", "1 2\n3 4\n");
    Points seen;
    EXPECT_THROW(ReadSeriesFile("s1.dat",
                                [&seen](double x, double y) {
                                    seen.push_back({x, y});
                                    throw EOverflow();
                                }),
                 EOverflow);
    EXPECT_EQ(seen, (Points{{1, 2}}));
}

TEST(ReadSeriesFile, ReadsLinesAcrossItsReadBuffer)
{
    ScratchDirectory scratch;
    std::string text;
    Points expected;
    for (int i = 0; i < 300'000; ++i) {
        // to_string writes six decimals, which hold a half exactly: i = 3 gives "3 1.500000", so
        // the points can be compared for equality.
        expected.push_back({static_cast<double>(i), i * 0.5});
        text += std::to_string(i) + " " + std::to_string(i * 0.5) + (i % 2 ? "\r\n" : "\r");
    }
    // A line longer than the read buffer.
    text += "1." + std::string(3'000'000, '0') + " 2\nend";
    expected.push_back({1, 2});
    const LineByLineOutcome outcome = ReadText(text);
    EXPECT_EQ(outcome.points, expected);
    EXPECT_EQ(outcome.error, kEmptyText);
}

TEST(ReadSeriesFile, FailsToOpenWhatIsNotARegularFile)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory("s1.dat");
    // A plain open of a FIFO for reading waits for a writer, so a reader that did not refuse it
    // would hang here.
    ASSERT_EQ(::mkfifo("s2.dat", 0644), 0);
    std::filesystem::create_symlink("/dev/zero", "s3.dat");
    std::filesystem::create_symlink("missing.dat", "s4.dat");
    // s4.dat is a link to nothing and s5.dat is never created.
    for (const char* name : {"s1.dat", "s2.dat", "s3.dat", "s4.dat", "s5.dat"}) {
        const LineByLineOutcome outcome = Read<EFOpenError>(name);
        EXPECT_EQ(outcome.error, "Cannot open file "s + name);
        EXPECT_TRUE(outcome.points.empty());
    }
}

TEST(ReadSeriesFile, FailsToOpenASocket)
{
    ScratchDirectory scratch;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "s1.dat");
    // bind alone creates the socket's file; the short relative name fits the small fixed array
    // sun_path.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(Read<EFOpenError>("s1.dat").error, "Cannot open file s1.dat");
    ::close(listener);
}

// Mode 0444 makes an open that also asks for writing fail for an ordinary user.
TEST(ReadSeriesFile, ReadsAReadOnlyFile)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("s1.dat", "1 2\n");
    ::chmod("s1.dat", 0444);
    EXPECT_EQ(Read("s1.dat").points, (Points{{1, 2}}));
}

TEST(ReadSeriesFile, ReadsDigitsUpToTheLastByteOfItsReadBuffer)
{
    ScratchDirectory scratch;
    constexpr std::size_t kChunk = LineReader::kDefaultChunkSize;
    // A Y of leading zeros and a 7 that makes its line exactly as long as asked.
    const auto line = [](std::size_t length) {
        // "1 " and "7" take three bytes, so line(6) is "1 0007"; a length below 3 would wrap
        // round.
        return "1 " + std::string(length - 3, '0') + "7";
    };
    // "3 4\n" takes four bytes, so line(kChunk - 4) after it puts the 7 on the chunk's last byte,
    // followed by nothing, a line end or an x. In the x case Y loses the two bytes of "1 ", which
    // leaves kChunk - 7 zeros before "7x".
    const FileCase cases[] = {
        {line(kChunk), {{1, 7}}, ""},
        {"3 4\n" + line(kChunk - 4), {{3, 4}, {1, 7}}, ""},
        {"3 4\n" + line(kChunk - 4) + "\n5 6", {{3, 4}, {1, 7}, {5, 6}}, ""},
        {"3 4\r" + line(kChunk - 4) + "\r\n5 6", {{3, 4}, {1, 7}, {5, 6}}, ""},
        {line(kChunk + 1), {{1, 7}}, ""},
        {"3 4\n" + line(kChunk - 4) + "x",
         {{3, 4}},
         "'" + std::string(kChunk - 7, '0') + "7x' is not a valid floating point value"},
    };
    for (const FileCase& c : cases) {
        const LineByLineOutcome outcome = ReadText(c.bytes);
        EXPECT_EQ(outcome.points, c.points) << c.bytes.size() << " bytes";
        EXPECT_EQ(outcome.error, c.error) << c.bytes.size() << " bytes";
    }
}
