#include "decimate.h"

#include <cmath>
#include <cstddef>

namespace {

// The first position in [begin, end) whose point lies in a column after column.
std::size_t EndOfColumn(const double* xs, std::size_t begin, std::size_t end, const Scale& x, double column)
{
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        if (std::round(x.toPixel(xs[middle])) <= column)
            begin = middle + 1;
        else
            end = middle;
    }
    return begin;
}

class Polyline {
public:
    Polyline(const SeriesPoints& points, const Scale& x, const Scale& y) : points_(points), x_(x), y_(y) {}

    void addPoint(std::size_t i) { add(std::round(x_.toPixel(points_.x()[i])), points_.y()[i]); }
    // A point on the pixel of the one before adds nothing to the line.
    void add(double column, double value)
    {
        const PixelPoint p{column, std::round(y_.toPixel(value))};
        if (line_.empty() || p.x != line_.back().x || p.y != line_.back().y)
            line_.push_back(p);
    }
    std::vector<PixelPoint> take() { return std::move(line_); }

private:
    const SeriesPoints& points_;
    const Scale& x_;
    const Scale& y_;
    std::vector<PixelPoint> line_;
};

}  // namespace

std::vector<PixelPoint> Decimate(const SeriesPoints& points, const Scale& x, const Scale& y, int first, int last)
{
    const double* xs = points.x();
    const std::size_t n = points.size();
    const std::size_t begin = EndOfColumn(xs, 0, n, x, first - 1.0);
    const std::size_t end = EndOfColumn(xs, begin, n, x, last);

    Polyline line(points, x, y);
    if (begin > 0)
        line.addPoint(begin - 1);
    for (std::size_t i = begin; i < end;) {
        const double column = std::round(x.toPixel(xs[i]));
        const std::size_t next = EndOfColumn(xs, i + 1, end, x, column);
        line.addPoint(i);
        if (next - i > 2) {
            const TAxisRange extremes = *points.yExtremes(i, next);
            line.add(column, extremes.Minimum);
            line.add(column, extremes.Maximum);
        }
        if (next - i > 1)
            line.addPoint(next - 1);
        i = next;
    }
    if (end < n)
        line.addPoint(end);
    return line.take();
}

std::vector<PixelPoint> EveryPoint(const SeriesPoints& points, const Scale& x, const Scale& y)
{
    Polyline line(points, x, y);
    for (std::size_t i = 0; i < points.size(); ++i)
        line.addPoint(i);
    return line.take();
}
