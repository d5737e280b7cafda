/*
 * Runs one input through the reference reader and then through the program's readers, going no
 * further once one disagrees. The line-by-line reader is held against the reference in file order,
 * the others against the same outcome sorted by X. The memory figure for the two-pass run is found
 * by binary search over the program's own fitting functions, so it follows them when they change.
 */
#include "reader_comparison.h"

#include <algorithm>
#include <cstdio>

#include "load_memory.h"
#include "series_reader.h"

namespace {

constexpr std::uint64_t kBytesPerPoint = 2 * sizeof(double);
constexpr std::uint64_t kSortBytesPerPoint = kBytesPerPoint + sizeof(std::uint16_t);

std::string Named(const char* reader, const ReaderInput& input, const std::string& difference)
{
    if (difference.empty())
        return {};
    char header[160];
    std::snprintf(header, sizeof header,
                  "%s differs from the reference reader (separator '%c', %zu files, chunks of %zu bytes, %u threads):\n",
                  reader, input.separator, input.contents.size(), input.chunkSize, input.threads);
    return header + difference;
}

// The least memory left of which fits(memory) holds count points.
template <typename Fits>
std::uint64_t LeastMemory(std::uint64_t count, const Fits& fits)
{
    // The search needs fits never to fall as memory grows. It keeps the answer within [low, high];
    // a count of 0 gives 0.
    std::uint64_t low = 0;
    std::uint64_t high = UINT64_MAX / 2;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (fits(middle) >= count)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace

std::uint64_t LeastMemoryFor(std::uint64_t count, std::uint64_t bytesEach)
{
    return LeastMemory(count, [bytesEach](std::uint64_t memory) { return PointsThatFit(memory, bytesEach); });
}

std::uint64_t LeastMemoryOnDiskFor(std::uint64_t count)
{
    return LeastMemory(count, [](std::uint64_t memory) { return PointsOnDiskThatFit(memory); });
}

std::optional<std::uint64_t> MemoryForTwoPasses(const ReaderInput& input, const ReadOutcome& expected)
{
    std::uint64_t memory = UINT64_MAX;
    // A short line such as "1 2" with its break takes four bytes, so size / 4 + 1 allows for a
    // last line without one: 10 bytes count as 3 points. One byte less than those need is too
    // little. If every content is empty, memory stays at UINT64_MAX.
    for (const std::string& content : input.contents)
        if (!content.empty())
            memory = std::min<std::uint64_t>(memory, LeastMemoryFor(content.size() / 4 + 1, kBytesPerPoint) - 1);
    for (std::size_t file = 0; file < input.contents.size(); ++file) {
        if (ReferenceLines(input.contents[file]).size() > PointsThatFit(memory, kBytesPerPoint))
            return std::nullopt;
        // The reference stops at the first failure, so it may hold fewer files than the input.
        if (file < expected.files.size()) {
            const std::vector<Point>& points = expected.files[file];
            const bool ascending =
                std::is_sorted(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
            // Sorting takes a 16-bit number per point on top of the two doubles, so points that
            // fit unsorted may not fit here.
            if (!ascending && points.size() > PointsThatFit(memory, kSortBytesPerPoint))
                return std::nullopt;
        }
    }
    return memory;
}

std::string DifferenceFromReference(ProgramReader& program, const ReaderInput& input)
{
    const ReadOutcome expected = ReferenceRead(input.contents, input.separator);
    std::string difference =
        Named("ReadSeriesFile", input, OutcomeDifference(expected, program.Read(input.contents, input.separator)));
    const ReadOutcome inXOrder = InXOrder(expected);
    SeriesReaderOptions options{input.chunkSize, input.threads, {}, {}};
    if (difference.empty()) {
        SeriesReader reader(options);
        difference = Named("SeriesReader", input,
                           OutcomeDifference(inXOrder, program.Read(reader, input.contents, input.separator)));
    }
    const std::optional<std::uint64_t> memory = input.twoPasses ? MemoryForTwoPasses(input, expected) : std::nullopt;
    if (difference.empty() && memory) {
        // A second reader is needed because the memory limit is part of its options, given as a
        // function that returns the figure.
        SeriesReader reader({input.chunkSize, input.threads, [memory] { return memory; }, {}});
        difference = Named("SeriesReader in two passes", input,
                           OutcomeDifference(inXOrder, program.Read(reader, input.contents, input.separator)));
    }
    if (difference.empty())
        difference = Named("SeriesLoad", input,
                           OutcomeDifference(inXOrder, program.ReadList(options, input.contents, input.separator)));
    return difference;
}
