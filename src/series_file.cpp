#include "series_file.h"

#include "find_files.h"
#include "line_reader.h"
#include "read_only_file.h"
#include "sysutils.h"

#include <string_view>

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
    std::string_view line;
    while (lines.Next(line)) {
        // No space at all leaves the X text empty, so the line fails on X.
        const std::size_t space = line.find(' ');
        const std::string_view xText = space == std::string_view::npos ? std::string_view{}
                                                                       : line.substr(0, space);
        const std::string_view yText = line.substr(space == std::string_view::npos ? 0 : space + 1);
        const double x = StrToFloat(xText);
        const double y = StrToFloat(yText);
        addPoint(x, y);
    }
}
