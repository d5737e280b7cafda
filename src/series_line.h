#pragma once

#include "number_grammar.h"

#include <string_view>

struct SeriesPoint {
    double x;
    double y;
};

// The point of one line of a series data file: the line is split at its first space, the X text
// before it converted first, then the Y text after it, later spaces included. The line must still
// be in its reader's buffer, followed by its break or a sentinel, so that both numbers are read
// without testing every digit against the line's end. Throws the conversion's failure.
inline SeriesPoint ConvertSeriesLine(std::string_view line, char separator)
{
    double x = 0;
    std::size_t space = ConvertLeadingNumber(line, separator, x);
    if (space == std::string_view::npos) {
        space = line.find(' ');
        // A line without a space has an empty X text.
        const std::string_view xText =
            space == std::string_view::npos ? std::string_view{} : line.substr(0, space);
        x = ConvertNumberText(xText, separator);
    }
    const double y = ConvertNumberText(line.substr(space + 1), separator, TextEnd::BeforeNonDigit);
    return {x, y};
}
