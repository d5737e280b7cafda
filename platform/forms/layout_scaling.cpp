/*
 * Rescales font heights and control bounds in integers, through one rounding helper that needs a
 * positive denominator.
 */
#include "layout_scaling.h"

#include <cstdint>

namespace {

// value * numerator / denominator rounded to nearest, halves away from zero.
int MulDiv(int value, int numerator, int denominator)
{
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    // Half is added away from zero because division truncates: -11 * 120 / 96 is -13.75 and gives
    // -14.
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

int ScaledFontHeight(int height, int screenPixelsPerInch, int designPixelsPerInch)
{
    return MulDiv(height, screenPixelsPerInch, designPixelsPerInch);
}

ControlBounds ScaledBounds(const ControlBounds& bounds, int textHeight, int designTextHeight)
{
    const int left = MulDiv(bounds.left, textHeight, designTextHeight);
    const int top = MulDiv(bounds.top, textHeight, designTextHeight);
    const int right = MulDiv(bounds.left + bounds.width, textHeight, designTextHeight);
    const int bottom = MulDiv(bounds.top + bounds.height, textHeight, designTextHeight);
    // Sizes come from the rounded edges, so controls that touch still touch: at 5/4, left 10 and
    // width 10 become 13 and 12, and a neighbour at 20 starts at 25.
    return {left, top, right - left, bottom - top};
}
