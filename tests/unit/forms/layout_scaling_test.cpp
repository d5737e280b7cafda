#include <gtest/gtest.h>

#include "layout_scaling.h"

namespace {

struct FontCase {
    int height;
    int screenPixelsPerInch;
    int expected;
};

const FontCase fontCases[] = {
    {-13, 120, -13},
    {-13, 96, -10},   // -10.4
    {-13, 144, -16},  // -15.6
    {-13, 192, -21},  // -20.8
    {-13, 72, -8},    // -7.8
    {-13, 60, -7},    // -6.5: halves go away from zero
    {-12, 100, -10},
    {-1, 96, -1},     // -0.8
};

TEST(LayoutScaling, RescalesTheFontHeightByPixelsPerInch)
{
    for (const FontCase& c : fontCases)
        EXPECT_EQ(ScaledFontHeight(c.height, c.screenPixelsPerInch, 120), c.expected)
            << c.height << " at " << c.screenPixelsPerInch << " pixels per inch";
}

struct BoundsCase {
    int textHeight;
    ControlBounds expected;
};

// The chart's place, 16,16 641x305, for the text heights a screen's font may measure.
const BoundsCase boundsCases[] = {
    {16, {16, 16, 641, 305}},
    {13, {13, 13, 521, 248}},   // edges 13, 13, 533.8, 260.8
    {12, {12, 12, 481, 229}},   // edges 12, 12, 492.75, 240.75
    {20, {20, 20, 801, 381}},   // edges 20, 20, 821.25, 401.25
    {24, {24, 24, 962, 458}},   // edges 24, 24, 985.5, 481.5: halves go up
};

TEST(LayoutScaling, RescalesEachEdgeByTheMeasuredTextHeight)
{
    for (const BoundsCase& c : boundsCases)
        EXPECT_EQ(ScaledBounds({16, 16, 641, 305}, c.textHeight, 16), c.expected)
            << "text height " << c.textHeight;
}

TEST(LayoutScaling, RoundsEdgesNotSizes)
{
    // Rounding the size on its own would give 1x1; the edges 0.625 and 1.25 both round to 1.
    EXPECT_EQ(ScaledBounds({1, 1, 1, 1}, 10, 16), (ControlBounds{1, 1, 0, 0}));
}

}  // namespace
