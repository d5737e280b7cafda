#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "zoom_pan.h"

namespace {

const TChartRanges kShown{{0, 100}, {-10, 10}};

TEST(ZoomPan, ShowsAutomaticRangesUntilZoomed)
{
    ZoomPan zoom;
    EXPECT_FALSE(zoom.zoomed());
    EXPECT_EQ(zoom.visible(kShown), kShown);
    zoom.zoomTo({{10, 20}, {0, 1}});
    EXPECT_TRUE(zoom.zoomed());
    EXPECT_EQ(zoom.visible(kShown), (TChartRanges{{10, 20}, {0, 1}}));
    zoom.reset();
    EXPECT_EQ(zoom.visible(kShown), kShown);
}

TEST(ZoomPan, ScrollMovesBothSpansKeepingTheirWidth)
{
    ZoomPan zoom;
    zoom.scroll(kShown, 5, -2);
    EXPECT_EQ(zoom.visible(std::nullopt), (TChartRanges{{5, 105}, {-12, 8}}));
}

TEST(ZoomPan, ScalingKeepsThePointUnderTheCursor)
{
    ZoomPan zoom;
    zoom.scaleAbout(kShown, 0.5, 80, 5);
    const TChartRanges r = *zoom.visible(std::nullopt);
    EXPECT_EQ(r.Bottom, (TAxisRange{40, 90}));
    EXPECT_EQ(r.Left, (TAxisRange{-2.5, 7.5}));
    // The cursor's point keeps its fraction of the span on both axes.
    EXPECT_DOUBLE_EQ((80 - r.Bottom.Minimum) / (r.Bottom.Maximum - r.Bottom.Minimum), 0.8);
    EXPECT_DOUBLE_EQ((5 - r.Left.Minimum) / (r.Left.Maximum - r.Left.Minimum), 0.75);
}

TEST(ZoomPan, IgnoresRangesItCouldNotDraw)
{
    const double inf = std::numeric_limits<double>::infinity();
    const TChartRanges unusable[] = {
        {{5, 5}, {0, 1}},           // empty span
        {{0, 1}, {2, 1}},           // reversed span
        {{0, inf}, {0, 1}},         // infinite
        {{1e6, 1e6 + 5e-10}, {0, 1}},  // four units in the last place: narrower than an axis shows
    };
    for (const TChartRanges& ranges : unusable) {
        ZoomPan zoom;
        zoom.zoomTo(ranges);
        EXPECT_FALSE(zoom.zoomed()) << ranges.Bottom.Minimum << " " << ranges.Bottom.Maximum;
    }
    ZoomPan zoom;
    zoom.scaleAbout(kShown, 1e-300, 50, 0);
    EXPECT_FALSE(zoom.zoomed());
}

}  // namespace

namespace {

// A view of every double has a span beyond the largest one; the wheel still zooms into it.
TEST(ZoomPan, ZoomsIntoAViewOfEveryDouble)
{
    ZoomPan zoom;
    zoom.scaleAbout({{-DBL_MAX, DBL_MAX}, {-DBL_MAX, DBL_MAX}}, 0.4, 0, DBL_MAX / 2);
    ASSERT_TRUE(zoom.zoomed());
    const TChartRanges r = *zoom.visible(std::nullopt);
    EXPECT_DOUBLE_EQ(r.Bottom.Minimum, -0.4 * DBL_MAX);
    EXPECT_DOUBLE_EQ(r.Bottom.Maximum, 0.4 * DBL_MAX);
    EXPECT_DOUBLE_EQ(r.Left.Maximum, 0.7 * DBL_MAX);
}

}  // namespace
