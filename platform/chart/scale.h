#pragma once

#include "chart_ranges.h"

// Maps the values of one axis linearly onto pixel coordinates and back. The pixel of Maximum
// may be below that of Minimum (the vertical axis: pixel y grows downward). Every step of the
// mapping is monotonic, so ordered values give ordered pixels.
class Scale {
public:
    Scale(const TAxisRange& range, double pixelOfMinimum, double pixelOfMaximum)
        : minimum_(range.Minimum),
          pixel0_(pixelOfMinimum),
          pixelsPerUnit_((pixelOfMaximum - pixelOfMinimum) / (range.Maximum - range.Minimum))
    {
    }

    double toPixel(double value) const { return pixel0_ + (value - minimum_) * pixelsPerUnit_; }
    double toValue(double pixel) const { return minimum_ + (pixel - pixel0_) / pixelsPerUnit_; }
    // Data units per pixel, negative when pixels run against the values.
    double unitsPerPixel() const { return 1 / pixelsPerUnit_; }
    friend bool operator==(const Scale&, const Scale&) = default;

private:
    double minimum_;
    double pixel0_;
    double pixelsPerUnit_;
};
