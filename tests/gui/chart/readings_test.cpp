/*
 * Feeds a chart widget made-up mouse, key and wheel events and checks what it then tells: the
 * readout's text, read from the widget's accessible name, the point it stands on, the chart's
 * visible ranges and the pixels of a grabbed picture. Tests aim by value: the chart is laid out as
 * the widget would do it, and the value's pixel in that layout is where the event goes. Events
 * sent straight to the widget are handled before the call returns, so a check can follow at once.
 * The shortcut test alone shows and activates the window first.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "chart_widget.h"
#include "count_pixels.h"
#include "decimal_separator.h"
#include "slope_chart.h"
#include "sysutils.h"

namespace {

// A chart of (x, x / 2) for x from 0 to 100 at the layout's size, read with the pointer and keys.
class Readings : public SlopeChart {
protected:
    // Laid out anew on each call from the chart's present ranges and the widget's size, so a pixel
    // kept from before a zoom or a change of axes no longer fits its value.
    ChartLayout layout() const { return LayOutChart(chart_, widget_->size(), widget_->fontMetrics()); }
    QPointF pixelOf(double x, double y) const
    {
        const ChartLayout shown = layout();
        return {shown.xScale().toPixel(x), shown.yScale().toPixel(y)};
    }
    void moveTo(QPointF at)
    {
        // No button is held, so this is hovering and not the drag of a zoom.
        QMouseEvent event(QEvent::MouseMove, at, widget_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(widget_, &event);
    }
    void ctrlClick(QPointF at)
    {
        // The click lands on a whole pixel, up to half a pixel from the value in each direction,
        // so it need not hit a point exactly.
        QTest::mouseClick(widget_, Qt::LeftButton, Qt::ControlModifier, at.toPoint());
    }
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // A key event starts out accepted and a widget that has no use for it ignores it, so the
        // result tells whether the key was used. Sent this way the key does not pass through the
        // shortcuts; QTest::keyClick is there for those.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget_, &event);
        return event.isAccepted();
    }
    QString label() const { return widget_->accessibleName(); }
    // The series' colour about a pixel, where the pinned point's square goes.
    int markPixels(QPointF at) const
    {
        // Five pixels to each side of the point's own. The series' line crosses the square too, so
        // a count means something only against one taken earlier.
        const QRect square(at.toPoint() - QPoint(5, 5), QSize(11, 11));
        return CountPixels(widget_->grab().toImage(), Rgb(series_.SeriesColor()), square);
    }
};

TEST_F(Readings, CtrlClickPinsAPointAndTheLabelGivesTheDifferencesFromIt)
{
    const QPointF pinned = pixelOf(40, 20);
    const int before = markPixels(pinned);
    ctrlClick(pinned);
    EXPECT_FALSE(chart_.Zoomed()) << "a Ctrl+click is no zoom";
    EXPECT_EQ(label(), "Series 0: X = 40; Y = 20; dX = 0; dY = 0");
    moveTo(pixelOf(50, 25));
    EXPECT_EQ(label(), "Series 0: X = 50; Y = 25; dX = 10; dY = 5");
    EXPECT_GT(markPixels(pinned), before + 16) << "the pinned point keeps a mark of its own";
    {
        // The label is checked after the comma is gone again and still has it: the text is made
        // when the pointer moves, not when it is read. Esc below makes it anew, with the point.
        const ScopedDecimalSeparator comma(',');
        moveTo(pixelOf(37, 18.5));
    }
    EXPECT_EQ(label(), "Series 0: X = 37; Y = 18,5; dX = -3; dY = -1,5");
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(label(), "Series 0: X = 37; Y = 18.5");
    // The readout at 37 stands close to the pinned 40, so it is sent away before the square's
    // pixels are counted.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget_, &leave);
    EXPECT_EQ(markPixels(pinned), before);
    EXPECT_FALSE(press(Qt::Key_Escape)) << "with nothing pinned, Esc goes on to the window";
}

TEST_F(Readings, CtrlClickAwayFromEveryPointUnpinsAndEnterPinsTheKeyboardReadout)
{
    ctrlClick(pixelOf(40, 20));
    // At X = 80 the line is at Y = 40, so a click at Y = 10 has no point in reach.
    ctrlClick(pixelOf(80, 10));
    moveTo(pixelOf(50, 25));
    EXPECT_EQ(label(), "Series 0: X = 50; Y = 25");
    // The keys go on from the point the pointer found: 50, 51, 52. Enter pins 52, and two more
    // steps give 54, hence dX = 2 and dY = 1.
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(press(Qt::Key_Return));
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(label(), "Series 0: X = 54; Y = 27; dX = 2; dY = 1") << "from 52, pinned after two steps from 50";
}

TEST_F(Readings, APinnedPointLapsesWhenItsSeriesChanges)
{
    ctrlClick(pixelOf(40, 20));
    // Points are kept in the order of X, so this one goes in at index 11 and the pinned point
    // moves from index 40 to 41. A pin held by its index alone would now mean the point at 39.
    series_.AddXY(10.5, 3);
    widget_->grab();
    moveTo(pixelOf(50, 25));
    EXPECT_EQ(label(), "Series 0: X = 50; Y = 25");
}

// Series 1 lies on series 0 shifted right by 0.4; a hidden series between them is passed over.
TEST_F(Readings, ShiftUpAndDownTakeTheReadoutToTheOtherSeriesAtTheNearestX)
{
    TLineSeries hidden(nullptr);
    TLineSeries shifted(nullptr);
    hidden.SetParentChart(&chart_);
    shifted.SetParentChart(&chart_);
    // This point lies exactly on series 0's point at X = 2, so it would be the nearest if hidden
    // series counted.
    hidden.AddXY(2, 1);
    hidden.SetActive(false);
    for (int x = 0; x <= 100; ++x)
        shifted.AddXY(x + 0.4, x / 2.0);
    // The shifted series reaches to 100.4; the ranges are set so that the view stays at 0 to 100.
    chart_.ZoomTo({{0, 100}, {0, 50}});
    // With no readout yet, the first press shows the point at 0, and the next two go to 1 and 2.
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(label(), "Series 0: X = 2; Y = 1");
    EXPECT_TRUE(press(Qt::Key_Up, Qt::ShiftModifier));
    // From X = 2 the choice is between 1.4, 0.6 away, and 2.4, 0.4 away. The label counts only the
    // series shown, so it says 1 where the chart's own index is 2.
    EXPECT_EQ(label(), "Series 1: X = 2.4; Y = 1");
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{2, 2}));
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{2, 2})) << "no series after the last";
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(press(Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_EQ(label(), "Series 0: X = 3; Y = 1.5") << "3.4 is nearer 3 than 4";
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{0, 3}));
}

// The highest Y is drawn on the plot's top edge: it is read from the edge and from just above.
TEST_F(Readings, APointOnTheTopEdgeIsReadFromTheEdgeAndFromOutsideTheFrame)
{
    TLineSeries top(nullptr);
    top.SetParentChart(&chart_);
    top.AddXY(50, 50);
    const QRect plot = layout().plot;
    ASSERT_EQ(qRound(pixelOf(50, 50).y()), plot.top());
    for (const int above : {0, 3, 7}) {
        moveTo(QPointF(pixelOf(50, 50).x(), plot.top() - above));
        EXPECT_EQ(label(), "Series 1: X = 50; Y = 50") << above << " px above the frame";
    }
    moveTo(QPointF(pixelOf(50, 50).x(), plot.top() - 9));
    EXPECT_EQ(label(), "") << "beyond the readout's reach";
    // Four pixels out both ways is about 5.7 pixels along the diagonal, still within the reach
    // found above.
    moveTo(QPointF(plot.right() + 4, plot.top() - 4));
    EXPECT_EQ(label(), "Series 0: X = 100; Y = 50") << "the corner";
}

// The keys are the menu items' shortcuts, which reach a chart shown with the focus.
TEST_F(Readings, GAndLTurnTheAxesLogarithmicAndCountThePointsLeftOutUnderThePlot)
{
    widget_->show();
    widget_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
    widget_->setFocus();
    const ChartLayout linear = layout();
    EXPECT_TRUE(linear.leftOutLine.isEmpty());
    QTest::keyClick(widget_, Qt::Key_G);
    EXPECT_EQ(chart_.Logarithmic(), (LogAxes{true, false}));
    QTest::keyClick(widget_, Qt::Key_L);
    EXPECT_EQ(chart_.Logarithmic(), (LogAxes{true, true}));
    const ChartLayout log = layout();
    // Both of its coordinates are zero, yet it counts as one point.
    EXPECT_EQ(log.leftOut, 1u) << "the point at (0, 0)";
    EXPECT_EQ(LeftOutPointsText(log.leftOut, log.log), QString::fromUtf8("1 point with X or Y \u2264 0 left out"));
    EXPECT_GT(log.leftOutLine.top(), log.plot.bottom() + widget_->fontMetrics().height());
    EXPECT_LT(log.plot.bottom(), linear.plot.bottom()) << "the line takes its room from the plot";
    const QImage picture = widget_->grab().toImage();
    const QRgb text = widget_->palette().color(QPalette::WindowText).rgb();
    EXPECT_GT(CountPixels(picture, text, log.leftOutLine), 10) << "the count is written there";
    // The Y values left run from 0.5 to 50 and the axis widens to whole decades, 0.1 to 100. The X
    // values, 1 to 100, already end on powers of ten.
    EXPECT_EQ(chart_.VisibleRanges(), (TChartRanges{{1, 100}, {0.1, 100}}));
    EXPECT_EQ(log.bottom.labels, (std::vector<QString>{"1", "10", "100"}));
    // Eight ticks, at 2 to 9 times the decade's start, in each of the two decades.
    EXPECT_EQ(log.bottom.minor.size(), 16u);
    // Each key switches its axis back, and with no point left out the plot regains the line's
    // room.
    QTest::keyClick(widget_, Qt::Key_G);
    QTest::keyClick(widget_, Qt::Key_L);
    EXPECT_EQ(layout().plot, linear.plot);
    widget_->hide();
}

// Every gesture moves the logarithmic view in decades: what lay under the pointer stays there.
TEST_F(Readings, TheWheelAndTheArrowsZoomAndScrollALogarithmicView)
{
    chart_.SetLogarithmic({true, true});
    // Where a value lies across a range, in its decades.
    const auto across = [](double value, const TAxisRange& range) {
        return std::log10(value / range.Minimum) / std::log10(range.Maximum / range.Minimum);
    };
    const TChartRanges all = *chart_.VisibleRanges();
    const QPointF at = pixelOf(10, 5);
    // A turn of 120 is one notch of a common wheel. The position is not rounded to a pixel, which
    // the narrow tolerances below rely on.
    QWheelEvent wheel(at, widget_->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget_, &wheel);
    ASSERT_TRUE(chart_.Zoomed());
    const TChartRanges zoomed = *chart_.VisibleRanges();
    EXPECT_NEAR(across(10, zoomed.Bottom), across(10, all.Bottom), 1e-9);
    EXPECT_NEAR(across(5, zoomed.Left), across(5, all.Left), 1e-9);
    // One notch keeps 0.8 of the two decades, 1.6. With 10 held in the middle, the exponents shown
    // go from 0 to 2 to 0.2 to 1.8.
    EXPECT_NEAR(std::log10(zoomed.Bottom.Maximum / zoomed.Bottom.Minimum), 0.8 * 2, 1e-9);
    press(Qt::Key_Right);
    const TChartRanges moved = *chart_.VisibleRanges();
    // A tenth of 1.6 decades is 0.16, so the arrow takes the lower exponent from 0.2 to 0.36; the
    // other axis must not move at all.
    const double tenth = (std::log10(zoomed.Bottom.Maximum) - std::log10(zoomed.Bottom.Minimum)) / 10;
    EXPECT_NEAR(std::log10(moved.Bottom.Minimum), std::log10(zoomed.Bottom.Minimum) + tenth, 1e-12);
    EXPECT_EQ(moved.Left, zoomed.Left);
    press(Qt::Key_Home);
    EXPECT_EQ(chart_.VisibleRanges(), (TChartRanges{{1, 100}, {0.1, 100}}));
}

}  // namespace
