#include "series_file.h"

#include "find_files.h"
#include "line_reader.h"
#include "number_text.h"
#include "number_value.h"
#include "read_only_file.h"
#include "sysutils.h"

#include <string_view>

namespace {

// The line is still in the reader's buffer, so the byte after it is readable and no digit: both
// numbers are scanned without checking every digit against the line's end.

// Converts the X text, everything before the line's first space, and sets yStart to where the
// Y text begins. The number is read straight from the line start: when it ends at a space, that is
// the first space and the X text is exactly that number. Any other line goes the general way.
double ConvertX(std::string_view line, char separator, std::size_t& yStart)
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    NumberText number;
    const char* const stop = ScanNumberBeforeNonDigit(begin, end, separator, number);
    if (stop != nullptr && stop != end && *stop == ' ') {
        yStart = static_cast<std::size_t>(stop - begin) + 1;
        double x = 0;
        return ConvertExactly(number, x) ? x : NumberValue({begin, yStart - 1}, number, separator);
    }
    // No space at all leaves the X text empty, so the line fails on X.
    const std::size_t space = line.find(' ');
    yStart = space == std::string_view::npos ? line.size() : space + 1;
    return StrToFloat(space == std::string_view::npos ? std::string_view{} : line.substr(0, space));
}

// StrToFloat of the Y text, which runs to the end of the line.
double ConvertY(std::string_view text, char separator)
{
    NumberText number;
    if (!ScanNumberTextBeforeNonDigit(text, separator, number))
        throw EConvertError(text);
    double y = 0;
    return ConvertExactly(number, y) ? y : NumberValue(text, number, separator);
}

}

std::vector<std::string> ListSeriesFiles()
{
    return FindFiles("s*.dat");
}

void ReadSeriesFile(const std::string& name,
                    const std::function<void(double x, double y)>& addPoint)
{
    ReadOnlyFile file(name);
    LineReader lines([&file](char* buffer, std::size_t capacity) {
        return file.Read(buffer, capacity);
    });
    const char separator = FormatSettings.DecimalSeparator;
    std::string_view line;
    while (lines.Next(line)) {
        std::size_t yStart = 0;
        const double x = ConvertX(line, separator, yStart);
        const double y = ConvertY(line.substr(yStart), separator);
        addPoint(x, y);
    }
}
