/*
 * Sends key events to the chart's widget and checks what they do to the view, the readout and the
 * focus frame. Tests of the view read the ranges back from the chart, while those of the readout
 * read the widget's accessible name or the point it holds. The view and the readout carry over
 * from one press to the next within a test, so the expected values depend on the order of the
 * presses. The focus test shows and activates the widget first, as it needs real window focus.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "chart.h"
#include "chart_native.h"
#include "chart_widget.h"
#include "count_pixels.h"
#include "slope_chart.h"

namespace {

// A chart of 0..100 by 0..50 at the layout's size, driven from the keyboard.
class Keyboard : public SlopeChart {
protected:
    // Whether the chart took the key, rather than leaving it to its window.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // A key event starts out accepted and QWidget's default handler ignores it, so the flag
        // left after this synchronous delivery tells whether the key was used.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget_, &event);
        return event.isAccepted();
    }

    // Needs a chart with ranges to show, as the result is dereferenced unchecked.
    TChartRanges shown() const { return *chart_.VisibleRanges(); }
    QString label() const { return widget_->accessibleName(); }
};

TEST_F(Keyboard, ArrowsScrollByATenthOfTheViewAndHomeShowsAll)
{
    struct Row {
        Qt::Key key;
        TChartRanges after;
    };
    // Each row goes on from the view the last one left: a tenth of 100 is 10 along X and a tenth
    // of 50 is 5 along Y. The second Down reaches -5..45, so scrolling is not held to the range of
    // the points.
    const Row rows[] = {
        {Qt::Key_Right, {{10, 110}, {0, 50}}},
        {Qt::Key_Up, {{10, 110}, {5, 55}}},
        {Qt::Key_Left, {{0, 100}, {5, 55}}},
        {Qt::Key_Down, {{0, 100}, {0, 50}}},
        {Qt::Key_Down, {{0, 100}, {-5, 45}}},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(press(row.key));
        EXPECT_DOUBLE_EQ(shown().Bottom.Minimum, row.after.Bottom.Minimum) << row.key;
        EXPECT_DOUBLE_EQ(shown().Bottom.Maximum, row.after.Bottom.Maximum) << row.key;
        EXPECT_DOUBLE_EQ(shown().Left.Minimum, row.after.Left.Minimum) << row.key;
        EXPECT_DOUBLE_EQ(shown().Left.Maximum, row.after.Left.Maximum) << row.key;
    }
    // The view is still one step below the data here, so Home has something to put back.
    EXPECT_TRUE(press(Qt::Key_Home));
    EXPECT_FALSE(chart_.Zoomed());
}

TEST_F(Keyboard, PlusAndMinusZoomAboutTheMiddleAndUndoEachOther)
{
    // A step in keeps 0.8 of each range about its middle: 100 becomes 80, hence 10..90, and 50
    // becomes 40, hence 5..45.
    EXPECT_TRUE(press(Qt::Key_Plus));
    EXPECT_DOUBLE_EQ(shown().Bottom.Minimum, 10);
    EXPECT_DOUBLE_EQ(shown().Bottom.Maximum, 90);
    EXPECT_DOUBLE_EQ(shown().Left.Minimum, 5);
    EXPECT_DOUBLE_EQ(shown().Left.Maximum, 45);
    EXPECT_TRUE(press(Qt::Key_Plus, Qt::ShiftModifier));  // + as a shifted key
    EXPECT_TRUE(press(Qt::Key_Minus, Qt::KeypadModifier));
    EXPECT_TRUE(press(Qt::Key_Minus));
    // Two steps in and two out return to 0..100 only up to rounding, hence the tolerance.
    EXPECT_NEAR(shown().Bottom.Minimum, 0, 1e-12);
    EXPECT_NEAR(shown().Bottom.Maximum, 100, 1e-12);
}

TEST_F(Keyboard, KeysTheChartDoesNotUseGoOnToTheWindow)
{
    // Left and Up scroll when pressed alone, so here it is the modifier that must make the chart
    // pass them on.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers()},
                                         {Qt::Key_Left, Qt::ControlModifier},
                                         {Qt::Key_Up, Qt::AltModifier},
                                         {Qt::Key_A, Qt::KeyboardModifiers()}})
        EXPECT_FALSE(press(key, modifiers)) << key;
    EXPECT_FALSE(chart_.Zoomed());
}

TEST_F(Keyboard, ShiftArrowsStepTheReadoutAlongItsSeries)
{
    // With no readout held, the first step lands on the first point in view rather than on the one
    // after it.
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(label(), "Series 0: X = 0; Y = 0");
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(label(), "Series 0: X = 2; Y = 1");
    press(Qt::Key_Left, Qt::ShiftModifier);
    // The pair is the series' position and then the point's, both from 0.
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{0, 1}));
    press(Qt::Key_Left, Qt::ShiftModifier);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{0, 0})) << "the first point is as far back as it goes";
    EXPECT_FALSE(chart_.Zoomed());
}

TEST_F(Keyboard, SteppingStartsInViewAndScrollsThePointBackIntoIt)
{
    // The edges lie between points at whole X, so 51 to 60 are in view and 61 is just outside.
    chart_.ZoomTo({{50.5, 60.5}, {0, 50}});
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(label(), "Series 0: X = 60; Y = 30") << "stepping back starts at the last point in view";
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(label(), "Series 0: X = 61; Y = 30.5");
    EXPECT_LE(shown().Bottom.Minimum, 61);
    EXPECT_GE(shown().Bottom.Maximum, 61);
    // Bringing the point into view may move the range but must keep its width.
    EXPECT_DOUBLE_EQ(shown().Bottom.Maximum - shown().Bottom.Minimum, 10);
}

TEST_F(Keyboard, AHeldReadoutLapsesWhenItsSeriesChanges)
{
    press(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(widget_->readoutPoint());
    series_.AddXY(50, 0);
    widget_->grab();
    EXPECT_FALSE(widget_->readoutPoint());
    EXPECT_EQ(label(), "");
}

TEST_F(Keyboard, AFrameShowsFocusFromTheKeyboardOnly)
{
    widget_->show();
    widget_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
    const QRgb highlight = widget_->palette().color(QPalette::Highlight).rgb();
    const QRect edge(0, 0, 641, 2);
    widget_->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(CountPixels(widget_->grab().toImage(), highlight, edge), 0);
    widget_->setFocus(Qt::TabFocusReason);
    // Qt sends no focus event to a widget that already has the focus, so it is dropped first for
    // the new reason to arrive.
    widget_->clearFocus();
    widget_->setFocus(Qt::TabFocusReason);
    // The frame fills both rows of the strip across the whole width.
    EXPECT_EQ(CountPixels(widget_->grab().toImage(), highlight, edge), 2 * 641);
    // Tab with nothing else to go to stays on the chart, and the frame appears there too.
    widget_->setFocus(Qt::MouseFocusReason);
    widget_->clearFocus();
    widget_->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(widget_, Qt::Key_Tab);
    EXPECT_TRUE(widget_->hasFocus());
    EXPECT_EQ(CountPixels(widget_->grab().toImage(), highlight, edge), 2 * 641);
    widget_->hide();
}

}  // namespace
