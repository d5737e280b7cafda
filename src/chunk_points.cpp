#include "chunk_points.h"

#include "series_line.h"
#include "text_chunks.h"

#include <algorithm>

namespace {

// The point of the line in hand. The common line, one number, a space and one number, is read
// in one pass; any other is cut first.
Point ConvertLine(ChunkLines& lines, char separator)
{
    const char* const line = lines.Line();
    double x = 0;
    double y = 0;
    const char* const space = ConvertLeadingNumber(line, separator, NumberStop::Space, x);
    if (space == nullptr)
        return ConvertSeriesLine(lines.Whole(), separator);
    if (const char* lineEnd = ConvertLeadingNumber(space + 1, separator, NumberStop::LineEnd, y)) {
        lines.EndsAt(lineEnd);
        return {x, y};
    }
    // X is known; the Y text runs to the line's end, which reading on may move the line to find.
    const auto yStart = static_cast<std::size_t>(space - line) + 1;
    return {x, ConvertNumberText(lines.Whole().substr(yStart), separator, TextEnd::BeforeNonDigit)};
}

}  // namespace

void ParseChunk(const ReadOnlyFile& file, std::uint64_t begin, std::uint64_t end,
                std::uint64_t textEnd, char separator, ChunkBuffer& buffer, ChunkPoints& points)
{
    ChunkLines lines(file, begin, end, textEnd, buffer);
    ParseChunkLines(lines, separator, points);
}

void ParseChunkLines(ChunkLines& lines, char separator, ChunkPoints& points)
{
    // What the loop keeps up to date is its own until the chunk is done: the chunks' results lie
    // side by side, and the threads parsing neighbouring chunks would otherwise write into one
    // another's cache lines at every line.
    double* const xs = points.x;
    double* const ys = points.y;
    const std::size_t counted = points.counted;
    const std::size_t writable = points.writable;
    std::size_t count = 0;
    bool ascending = true;
    double yMinimum = 0;
    double yMaximum = 0;
    double lastX = 0;
    std::exception_ptr failure;
    bool more = lines.Next();
    while (more && count < counted) {
        Point point{};
        try {
            point = ConvertLine(lines, separator);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        if (count == writable)
            break;
        xs[count] = point.x;
        ys[count] = point.y;
        if (count == 0) {
            yMinimum = yMaximum = point.y;
        } else {
            ascending = ascending && !(point.x < lastX);
            yMinimum = std::min(yMinimum, point.y);
            yMaximum = std::max(yMaximum, point.y);
        }
        lastX = point.x;
        ++count;
        more = lines.Next();
    }
    points.count = count;
    points.ascending = ascending;
    points.yMinimum = yMinimum;
    points.yMaximum = yMaximum;
    points.complete = !failure && count == counted && !more;
    points.failure = std::move(failure);
    points.reach = lines.Reach();
    points.textEnd = lines.FoundEnd();
}
