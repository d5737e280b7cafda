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
    std::size_t count = 0;
    double lastX = 0;
    bool more = lines.Next();
    while (more && count < points.counted) {
        Point point{};
        try {
            point = ConvertLine(lines, separator);
        } catch (...) {
            points.failure = std::current_exception();
            break;
        }
        points.x[count] = point.x;
        points.y[count] = point.y;
        if (count == 0) {
            points.yMinimum = points.yMaximum = point.y;
        } else {
            points.ascending = points.ascending && !(point.x < lastX);
            points.yMinimum = std::min(points.yMinimum, point.y);
            points.yMaximum = std::max(points.yMaximum, point.y);
        }
        lastX = point.x;
        ++count;
        more = lines.Next();
    }
    points.count = count;
    points.complete = !points.failure && count == points.counted && !more;
    points.reach = lines.Reach();
    points.textEnd = lines.FoundEnd();
}
