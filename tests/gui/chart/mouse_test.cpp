/*
 * Sends mouse and wheel events to the widget of a sloping line and reads the result back as the
 * chart's visible ranges. Dragging with the left button zooms or restores, dragging with the right
 * button scrolls, and the wheel zooms by a factor for each notch.
 */
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "chart.h"
#include "chart_native.h"
#include "slope_chart.h"

namespace {

// A chart of 0..100 by 0..50 at the layout's size, driven by the mouse.
class Mouse : public SlopeChart {
protected:
    // Passes through the midpoint, so the widget sees a move on the way as well as one at the end:
    // from (200, 80) to (400, 200) it goes by (300, 140).
    void drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        QTest::mousePress(widget_, button, {}, from);
        QTest::mouseMove(widget_, (from + to) / 2);
        QTest::mouseMove(widget_, to);
        QTest::mouseRelease(widget_, button, {}, to);
    }

    // The delta is in eighths of a degree, where 120 is one notch of a common wheel. sendEvent()
    // delivers before it returns, so the ranges can be read straight afterwards.
    void wheel(QPoint at, int delta)
    {
        QWheelEvent event(at, widget_->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget_, &event);
    }

    TAxisRange bottom() const { return chart_.VisibleRanges()->Bottom; }
    TAxisRange left() const { return chart_.VisibleRanges()->Left; }
};

TEST_F(Mouse, DraggingTowardsTheLowerRightZoomsIntoTheRectangle)
{
    drag(Qt::LeftButton, {200, 80}, {400, 200});
    ASSERT_TRUE(chart_.Zoomed());
    EXPECT_GT(bottom().Minimum, 0);
    EXPECT_LT(bottom().Maximum, 100);
    EXPECT_GT(left().Minimum, 0);
    EXPECT_LT(left().Maximum, 50);
    EXPECT_LT(bottom().Minimum, bottom().Maximum);
    EXPECT_LT(left().Minimum, left().Maximum);
}

TEST_F(Mouse, DraggingTowardsTheUpperLeftRestoresTheAutomaticRanges)
{
    // Zooms first, since a drag that restores could not be told from one that does nothing on an
    // unzoomed chart.
    drag(Qt::LeftButton, {200, 80}, {400, 200});
    ASSERT_TRUE(chart_.Zoomed());
    drag(Qt::LeftButton, {400, 200}, {300, 100});
    EXPECT_FALSE(chart_.Zoomed());
    EXPECT_EQ(chart_.VisibleRanges(), (TChartRanges{{0, 100}, {0, 50}}));
}

TEST_F(Mouse, AClickOrASidewaysDragChangesNothing)
{
    // One pixel each way is still a click. The second drag goes right but also up, so it points
    // neither to the lower right nor to the upper left.
    drag(Qt::LeftButton, {200, 80}, {201, 81});
    drag(Qt::LeftButton, {200, 80}, {400, 60});
    EXPECT_FALSE(chart_.Zoomed());
}

TEST_F(Mouse, DraggingWithTheRightButtonScrollsTheDataWithTheMouse)
{
    drag(Qt::RightButton, {300, 150}, {200, 100});
    ASSERT_TRUE(chart_.Zoomed());
    // Pulled left and up: later X and lower Y come into view; the spans stay.
    EXPECT_GT(bottom().Minimum, 0);
    EXPECT_DOUBLE_EQ(bottom().Maximum - bottom().Minimum, 100);
    EXPECT_LT(left().Minimum, 0);
    EXPECT_DOUBLE_EQ(left().Maximum - left().Minimum, 50);
}

TEST_F(Mouse, TheWheelZoomsAboutTheCursor)
{
    wheel({320, 150}, 120);
    ASSERT_TRUE(chart_.Zoomed());
    const TAxisRange in = bottom();
    // One notch towards the chart keeps 0.8 of the span: 100 becomes 80. Two notches back divide
    // by 0.8 twice: 80 / 0.64 = 125.
    EXPECT_NEAR(in.Maximum - in.Minimum, 80, 1e-9);
    wheel({320, 150}, -240);
    EXPECT_NEAR(bottom().Maximum - bottom().Minimum, 125, 1e-9);
}

}  // namespace
