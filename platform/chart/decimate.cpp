#include "decimate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

PixelPoint PointPixel(const SeriesPoints& points, std::size_t i, const Scale& x, const Scale& y)
{
    return {std::round(x.toPixel(points.x()[i])), std::round(y.toPixel(points.y()[i]))};
}

namespace {

// Whether a value falls into a pixel column after a given one, rounded as the points are drawn
// (half away from zero): the same answer as std::round(pixel) > column, with no call to round
// in the searches that ask it most.
class PastColumn {
public:
    PastColumn(const Scale& x, double column) : x_(x), edge_(column + 0.5) {}
    bool operator()(double value) const
    {
        const double pixel = x_.toPixel(value);
        // A pixel exactly on the edge rounds away from zero: into the next column right of
        // zero, into this one left of it.
        return edge_ >= 0 ? pixel >= edge_ : pixel > edge_;
    }

private:
    const Scale& x_;
    double edge_;
};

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

// The same, searched outward from a guess by steps that double before bisecting what is left:
// a guess that is right costs two reads near it, where a bisection of a long series reads far
// apart and misses the cache at most of them.
template <class Beyond>
std::size_t FirstBeyondNear(const double* values, std::size_t first, std::size_t last, std::size_t guess,
                            const Beyond& beyond)
{
    if (first >= last)
        return first;
    guess = std::clamp(guess, first, last - 1);
    std::size_t step = 1;
    if (beyond(values[guess])) {
        last = guess;
        for (; last - first >= step; step *= 2) {
            if (!beyond(values[last - step])) {
                first = last - step + 1;
                break;
            }
            last -= step;
        }
    } else {
        first = guess + 1;
        for (; last - first >= step; step *= 2) {
            if (beyond(values[first + step - 1])) {
                last = first + step - 1;
                break;
            }
            first += step;
        }
    }
    return FirstBeyond(values, first, last, beyond);
}

// How many columns ahead of the one in hand to start loading the points of.
constexpr std::size_t kLookAhead = 4;

class Polyline {
public:
    Polyline(const SeriesPoints& points, const Scale& x, const Scale& y, std::size_t expected = 0)
        : points_(points), x_(x), y_(y)
    {
        line_.reserve(expected);
    }

    void addPoint(std::size_t i) { add(PointPixel(points_, i, x_, y_)); }
    void add(double column, double value) { add({column, std::round(y_.toPixel(value))}); }
    // A point on the pixel of the one before adds nothing to the line.
    void add(const PixelPoint& p)
    {
        if (line_.empty() || p.x != line_.back().x || p.y != line_.back().y)
            line_.push_back(p);
    }
    // Points of adjoining columns after these.
    void append(const std::vector<PixelPoint>& more)
    {
        for (const PixelPoint& p : more)
            add(p);
    }
    std::vector<PixelPoint> take() { return std::move(line_); }

private:
    const SeriesPoints& points_;
    const Scale& x_;
    const Scale& y_;
    std::vector<PixelPoint> line_;
};

// The first, lowest, highest and last point of each column of the points [begin, end), which
// start and end at column edges, columns of them in all.
void DecimateColumns(const SeriesPoints& points, const Scale& x, std::size_t begin, std::size_t end,
                     std::size_t columns, Polyline& line)
{
    const double* xs = points.x();
    // Neighbouring columns mostly hold about as many points, so each search starts from the
    // count of the one before.
    std::size_t count = std::max<std::size_t>(1, (end - begin) / std::max<std::size_t>(1, columns));
    for (std::size_t i = begin; i < end;) {
        const double column = std::round(x.toPixel(xs[i]));
        points.prefetchAround(i + kLookAhead * count);
        const std::size_t next = FirstBeyondNear(xs, i + 1, end, i + count, PastColumn(x, column));
        line.addPoint(i);
        if (next - i > 2) {
            const TAxisRange extremes = *points.yExtremes(i, next);
            line.add(column, extremes.Minimum);
            line.add(column, extremes.Maximum);
        }
        if (next - i > 1)
            line.addPoint(next - 1);
        count = next - i;
        i = next;
    }
}

}  // namespace

std::vector<PixelPoint> Decimate(const SeriesPoints& points, const Scale& x, const Scale& y, int first, int last)
{
    PiecewiseDecimation decimation(points, x, y, first, last, 1);
    decimation.work(0);
    return decimation.join();
}

PiecewiseDecimation::PiecewiseDecimation(const SeriesPoints& points, const Scale& x, const Scale& y, int first,
                                         int last, std::size_t pieces)
    : points_(points),
      x_(x),
      y_(y),
      first_(first),
      columns_(std::size_t(std::max(0LL, static_cast<long long>(last) - first + 1))),
      begin_(FirstBeyond(points.x(), 0, points.size(), PastColumn(x, first - 1.0))),
      end_(FirstBeyond(points.x(), begin_, points.size(), PastColumn(x, last)))
{
    // More pieces than a few thousand would cost more to hand out than to work out.
    constexpr std::size_t kMostPieces = 1 << 12;
    lines_.resize(std::clamp<std::size_t>(pieces, 1, std::clamp<std::size_t>(columns_, 1, kMostPieces)));
}

// Each piece finds where its own points begin and end, so that the searches run side by side too.
void PiecewiseDecimation::work(std::size_t piece)
{
    const std::size_t pieces = lines_.size();
    const auto startOf = [&](std::size_t k) {
        if (k == 0)
            return begin_;
        if (k == pieces)
            return end_;
        return FirstBeyond(points_.x(), begin_, end_, PastColumn(x_, first_ - 1.0 + double(k * columns_ / pieces)));
    };
    const std::size_t columns = columns_ / pieces + 1;
    const std::size_t begin = startOf(piece);
    const std::size_t end = startOf(piece + 1);
    // At most four points for each column that holds any.
    Polyline line(points_, x_, y_, 4 * std::min(columns, end - begin));
    DecimateColumns(points_, x_, begin, end, columns, line);
    lines_[piece] = line.take();
}

std::vector<PixelPoint> PiecewiseDecimation::join()
{
    Polyline line(points_, x_, y_, 4 * std::min(columns_, end_ - begin_) + 2);
    if (begin_ > 0)
        line.addPoint(begin_ - 1);
    for (const std::vector<PixelPoint>& piece : lines_)
        line.append(piece);
    if (end_ < points_.size())
        line.addPoint(end_);
    return line.take();
}

namespace {

// The points of line from i on that share its pixel column: the column, their lowest and
// highest y, and the position of the last of them.
struct Column {
    double x;
    double low;
    double high;
    std::size_t last;
};

Column ColumnRun(const std::vector<PixelPoint>& line, std::size_t i)
{
    Column run{line[i].x, line[i].y, line[i].y, i};
    for (; run.last + 1 < line.size() && line[run.last + 1].x == run.x; ++run.last) {
        run.low = std::min(run.low, line[run.last + 1].y);
        run.high = std::max(run.high, line[run.last + 1].y);
    }
    return run;
}

std::vector<PixelSegment> JoinColumnsForWidePen(const std::vector<PixelPoint>& line)
{
    std::vector<PixelSegment> segments;
    segments.reserve(line.size());
    if (line.size() == 1)
        segments.push_back({line[0], line[0]});
    for (std::size_t i = 0; i < line.size();) {
        const auto [column, low, high, last] = ColumnRun(line, i);
        if (low != high)
            segments.push_back({{column, low}, {column, high}});
        if (last + 1 < line.size())
            segments.push_back({line[last], line[last + 1]});
        i = last + 1;
    }
    return segments;
}

}  // namespace

std::vector<PixelSegment> JoinColumns(const std::vector<PixelPoint>& line, LinePen pen)
{
    if (pen == LinePen::Wide)
        return JoinColumnsForWidePen(line);
    // A join that lights only its ends, which the runs it joins light already.
    const auto idle = [&](std::size_t i) {
        return std::abs(line[i + 1].x - line[i].x) == 1 && std::abs(line[i + 1].y - line[i].y) <= 1;
    };
    std::vector<PixelSegment> segments;
    segments.reserve(line.size());
    bool joinedFromLeft = false;
    bool idleFromLeft = false;
    for (std::size_t i = 0; i < line.size();) {
        const auto [column, low, high, last] = ColumnRun(line, i);
        const bool idleToRight = last + 1 < line.size() && idle(last);
        const bool joinedToRight = last + 1 < line.size() && !idleToRight;
        // A long slanted join need not light its lower or right end: the rasteriser steps along
        // it by a slope rounded down and may end a pixel short. A run of one pixel is therefore
        // left to its joins only when every join to it is drawn, so that it is lit exactly when
        // the joins of every point light it; a join left out would have lit it.
        if (low != high || idleFromLeft || idleToRight || !(joinedFromLeft || joinedToRight))
            segments.push_back({{column, low}, {column, high}});
        if (joinedToRight)
            segments.push_back({line[last], line[last + 1]});
        joinedFromLeft = joinedToRight;
        idleFromLeft = idleToRight;
        i = last + 1;
    }
    return segments;
}

std::vector<PixelPoint> EveryPoint(const SeriesPoints& points, const Scale& x, const Scale& y)
{
    Polyline line(points, x, y);
    for (std::size_t i = 0; i < points.size(); ++i)
        line.addPoint(i);
    return line.take();
}
