#include "series_line.h"

#include "number_grammar.h"
#include "text_chunks.h"

namespace {

// The line split at its first space, for a line whose X the fast way does not take.
Point SplitAndConvert(std::string_view line, char separator)
{
    const std::size_t firstSpace = line.find(' ');
    // A line without a space has an empty X text.
    const double x = ConvertNumberText(
        firstSpace == std::string_view::npos ? std::string_view{} : line.substr(0, firstSpace), separator);
    const std::size_t yStart = firstSpace == std::string_view::npos ? line.size() : firstSpace + 1;
    return {x, ConvertNumberText(line.substr(yStart), separator, TextEnd::BeforeNonDigit)};
}

// The point of the line in hand. The common line, one number, a space and one number, is read
// in one pass; any other is cut first.
Point ConvertLineInHand(ChunkLines& lines, char separator)
{
    const char* const line = lines.Line();
    double x = 0;
    double y = 0;
    const char* const space = ConvertLeadingNumber(line, separator, NumberStop::Space, x);
    if (space == nullptr)
        return SplitAndConvert(lines.Whole(), separator);
    if (const char* lineEnd = ConvertLeadingNumber(space + 1, separator, NumberStop::LineEnd, y)) {
        lines.EndsAt(lineEnd);
        return {x, y};
    }
    // X is known; the Y text runs to the line's end, which reading on may move the line to find.
    const auto yStart = static_cast<std::size_t>(space - line) + 1;
    return {x, ConvertNumberText(lines.Whole().substr(yStart), separator, TextEnd::BeforeNonDigit)};
}

}  // namespace

Point ConvertSeriesLine(std::string_view line, char separator)
{
    double x = 0;
    const char* const space = ConvertLeadingNumber(line.data(), separator, NumberStop::Space, x);
    if (space == nullptr)
        return SplitAndConvert(line, separator);
    const auto yStart = static_cast<std::size_t>(space - line.data()) + 1;
    return {x, ConvertNumberText(line.substr(yStart), separator, TextEnd::BeforeNonDigit)};
}

ChunkParser SeriesChunkParser(char separator)
{
    return [separator](ChunkLines& lines, ChunkPoints& points) {
        ParsePoints(lines, points, [separator](ChunkLines& line) { return ConvertLineInHand(line, separator); });
    };
}
