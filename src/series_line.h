#pragma once

#include "number_grammar.h"
#include "point.h"

#include <string_view>

// The point of one line of a series data file: the line is split at its first space, the X text
// before it converted first, then the Y text after it, later spaces included. The line must still
// be in its reader's buffer, followed by its break or a NUL, so that both numbers are read
// without testing every byte against the line's end. Throws the conversion's failure.
inline Point ConvertSeriesLine(std::string_view line, char separator)
{
    double x = 0;
    const char* const space = ConvertLeadingNumber(line.data(), separator, NumberStop::Space, x);
    std::size_t yStart = space != nullptr ? static_cast<std::size_t>(space - line.data()) + 1 : 0;
    if (space == nullptr) {
        const std::size_t firstSpace = line.find(' ');
        // A line without a space has an empty X text.
        x = ConvertNumberText(firstSpace == std::string_view::npos ? std::string_view{} : line.substr(0, firstSpace),
                              separator);
        yStart = firstSpace == std::string_view::npos ? line.size() : firstSpace + 1;
    }
    const double y = ConvertNumberText(line.substr(yStart), separator, TextEnd::BeforeNonDigit);
    return {x, y};
}
