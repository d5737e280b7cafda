/*
 * Pulls a file through a LineReader and converts each line on the caller's thread before asking
 * for the next one.
 */
#include "line_by_line_reader.h"

#include "line_reader.h"
#include "read_only_file.h"
#include "series_line.h"
#include "sysutils.h"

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
        // line is a view into the reader's buffer, so it must be converted before Next is called
        // again.
        const Point point = ConvertSeriesLine(line, separator);
        addPoint(point.x, point.y);
    }
}
