#include "series_reader.h"

#include "series_file.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>

std::uint64_t SeriesFileSize(const std::string& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

struct SeriesReader::Workers {};

SeriesReader::SeriesReader(SeriesReaderOptions options) : options_(std::move(options)) {}

SeriesReader::~SeriesReader() = default;

SeriesFileRead SeriesReader::Read(const std::string& name, const Waiting&)
{
    struct Point {
        double x;
        double y;
    };
    std::vector<Point> points;
    SeriesFileRead read;
    try {
        ReadSeriesFile(name, [&points](double x, double y) { points.push_back({x, y}); });
    } catch (...) {
        read.failure = std::current_exception();
    }
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    read.points.X = HugePageArray(points.size());
    read.points.Y = HugePageArray(points.size());
    read.points.Count = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        read.points.X.data()[i] = points[i].x;
        read.points.Y.data()[i] = points[i].y;
        read.points.YMinimum = i == 0 ? points[i].y : std::min(read.points.YMinimum, points[i].y);
        read.points.YMaximum = i == 0 ? points[i].y : std::max(read.points.YMaximum, points[i].y);
    }
    return read;
}
