#include "decimate.h"

#include <cmath>
#include <cstddef>

namespace {

// The first position in [first, last) of a sorted sequence for which beyond holds.
template <class Beyond>
std::size_t FirstBeyond(const double* values, std::size_t first, std::size_t last, const Beyond& beyond)
{
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (beyond(values[middle]))
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

// The first position in [begin, end) whose point lies in a column after column: found among the
// block starts first, then within one block.
std::size_t EndOfColumn(const SeriesPoints& points, std::size_t begin, std::size_t end, const Scale& x,
                        double column)
{
    const auto beyond = [&](double value) { return std::round(x.toPixel(value)) > column; };
    constexpr std::size_t kBlock = SeriesPoints::kBlockSize;
    const std::size_t lo = (begin + kBlock - 1) / kBlock;
    const std::size_t hi = (end + kBlock - 1) / kBlock;
    const std::size_t block = FirstBeyond(points.blockStarts(), lo, hi, beyond);
    const std::size_t from = block > lo ? (block - 1) * kBlock + 1 : begin;
    const std::size_t to = block < hi ? block * kBlock : end;
    return FirstBeyond(points.x(), std::max(from, begin), std::min(to, end), beyond);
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
    const std::size_t begin = EndOfColumn(points, 0, n, x, first - 1.0);
    const std::size_t end = EndOfColumn(points, begin, n, x, last);

    Polyline line(points, x, y);
    if (begin > 0)
        line.addPoint(begin - 1);
    for (std::size_t i = begin; i < end;) {
        const double column = std::round(x.toPixel(xs[i]));
        const std::size_t next = EndOfColumn(points, i + 1, end, x, column);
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
