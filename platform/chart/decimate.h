#pragma once

#include <cstddef>
#include <vector>

#include "scale.h"
#include "series_points.h"

// A point in pixel coordinates (y grows downward), rounded to whole pixels.
struct PixelPoint {
    double x;
    double y;
};

// A straight piece of a drawn line that lights every pixel from a to b, both included: a single
// pixel when a == b.
struct PixelSegment {
    PixelPoint a;
    PixelPoint b;
};

// The polyline that joins the points of a series across the pixel columns first..last. For
// each column it keeps the first, lowest, highest and last of the points that fall into it
// (plus the nearest point outside on either side), which, since every point is rounded to whole
// pixels, lights exactly the pixels that joining every point would: within a column all segments
// are vertical and together cover the span from the lowest to the highest point. Each column's
// end is searched for outward from where the column before suggests, and its extremes come from
// the per-block extremes, so the cost follows the number of columns, not of points. The points
// must be arranged.
std::vector<PixelPoint> Decimate(const SeriesPoints& points, const Scale& x, const Scale& y, int first,
                                 int last);
// The same line worked out in pieces of adjoining columns (about as many columns each, at most
// one piece per column and a few thousand in all), which may be worked out side by side on threads of their own and are
// then joined in order.
class PiecewiseDecimation {
public:
    PiecewiseDecimation(const SeriesPoints& points, const Scale& x, const Scale& y, int first, int last,
                        std::size_t pieces);
    std::size_t pieces() const noexcept { return lines_.size(); }
    // Works out one piece; different pieces may be worked out at the same time.
    void work(std::size_t piece);
    // The whole line, Decimate's, once every piece has been worked out.
    std::vector<PixelPoint> join();

private:
    const SeriesPoints& points_;
    Scale x_;
    Scale y_;
    int first_;
    std::size_t columns_;
    // The points of the columns first..last.
    std::size_t begin_;
    std::size_t end_;
    std::vector<std::vector<PixelPoint>> lines_;
};
// How a line's pixels are lit: by a cosmetic pen one device pixel wide, which steps along a
// segment from pixel to pixel, or by a wider pen (one logical pixel on a scaled screen), which
// fills the area it sweeps, its square ends included.
enum class LinePen { Cosmetic, Wide };

// Pieces that light exactly the pixels that joining the polyline's points in turn lights, but
// fewer of them: each run of points in one column becomes one vertical piece from its lowest to
// its highest. With the cosmetic pen a join between neighbouring columns that rises or falls at
// most one pixel, lighting nothing but its two ends, is left out too; a decimated line of smooth
// data then costs one piece per column instead of about three. A wide pen's slanted join also
// lights the corners of the pixels beside it, so every join is kept, and a run of one pixel is
// left to its joins, as joining every point leaves it.
std::vector<PixelSegment> JoinColumns(const std::vector<PixelPoint>& line, LinePen pen = LinePen::Cosmetic);
// The pixel of point i, rounded as every point is drawn.
PixelPoint PointPixel(const SeriesPoints& points, std::size_t i, const Scale& x, const Scale& y);
// Every point, rounded the same way (a point on the same pixel as the one before left out):
// what Decimate must draw the same as.
std::vector<PixelPoint> EveryPoint(const SeriesPoints& points, const Scale& x, const Scale& y);
