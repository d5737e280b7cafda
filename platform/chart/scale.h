#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "chart_ranges.h"
#include "log_axis.h"

// Maps the values of one axis onto pixel coordinates and back: linearly, or linearly in the
// values' decimal logarithms. The pixel of Maximum may be below that of Minimum (the vertical
// axis: pixel y grows downward). Every step of the mapping is monotonic, so ordered values give
// ordered pixels. Any range of finite doubles maps every finite value to a finite pixel: a span
// beyond the largest double is measured in halves, a span below 2^-kTinySpanScale (a few
// denormals, say) in units that much smaller, so that its pixels per unit are a double, and
// pixels are held within kFarthestPixel of the origin, far beyond any drawing's edge. On a
// logarithmic axis a value at or below zero lies as far as pixels go below the axis' start.
class Scale {
public:
    static constexpr double kFarthestPixel = 1e15;
    static constexpr int kTinySpanScale = 900;

    Scale(const TAxisRange& range, double pixelOfMinimum, double pixelOfMaximum, AxisKind kind = AxisKind::Linear)
        : log_(kind == AxisKind::Logarithmic),
          unit_(Unit(Position(range.Maximum) - Position(range.Minimum), pixelOfMaximum - pixelOfMinimum)),
          minimum_(Position(range.Minimum) * unit_),
          pixel0_(pixelOfMinimum),
          pixelsPerUnit_(Finite((pixelOfMaximum - pixelOfMinimum) / (Position(range.Maximum) * unit_ - minimum_)))
    {
    }

    double toPixel(double value) const
    {
        return std::clamp(pixel0_ + (Position(value) * unit_ - minimum_) * pixelsPerUnit_, -kFarthestPixel,
                          kFarthestPixel);
    }
    double toValue(double pixel) const
    {
        const double position = (minimum_ + (pixel - pixel0_) / pixelsPerUnit_) / unit_;
        return log_ ? std::pow(10.0, position) : position;
    }
    // Units of the axis per pixel, negative when pixels run against the values: data units, or
    // decades on a logarithmic axis.
    double unitsPerPixel() const { return 1 / pixelsPerUnit_ / unit_; }
    bool logarithmic() const noexcept { return log_; }
    friend bool operator==(const Scale&, const Scale&) = default;

private:
    // Powers of two, so that values are scaled exactly. Where there are no pixels per unit, a
    // value that the larger unit would take beyond the largest double would give no pixel.
    static double Unit(double span, double pixels)
    {
        if (!std::isfinite(span))
            return 0.5;
        const double size = std::fabs(span);
        const bool tiny = size > 0 && size < std::ldexp(1.0, -kTinySpanScale) && pixels != 0;
        return tiny ? std::ldexp(1.0, kTinySpanScale) : 1;
    }

    // An empty span maps every value onto one pixel, or as far as pixels go from it.
    static double Finite(double pixelsPerUnit)
    {
        return pixelsPerUnit == pixelsPerUnit ? std::clamp(pixelsPerUnit, -DBL_MAX, DBL_MAX) : 0;
    }
    double Position(double value) const { return AxisPosition(value, log_); }

    bool log_;
    // What one data unit counts as: a half where the span exceeds the largest double, 2^900 where
    // it is below 2^-900.
    double unit_;
    double minimum_;
    double pixel0_;
    double pixelsPerUnit_;
};
