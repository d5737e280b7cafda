/*
 * Moves a made-up pointer over a chart and checks the readout it brings up: the text in the
 * widget's accessible name, the series and point index, the ring and label in grabbed pictures,
 * and the value copied to the clipboard. A pointer move sets the readout, while hiding a series is
 * followed by a grab, which paints the chart without any move. Pictures are compared with one
 * taken before the pointer came, since the series' own line has the ring's colour. The last two
 * tests do without the shared chart: one builds a dense band, the other asks only for the label's
 * rectangle.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <random>

#include "chart.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "chart_widget.h"
#include "count_pixels.h"
#include "slope_chart.h"
#include "sysutils.h"

#include "decimal_separator.h"

namespace {

// A chart of 0..100 by 0..50 at the layout's size, read with the pointer.
class ReadoutOnScreen : public SlopeChart {
protected:
    // Where a value is drawn, in the widget's pixels.
    QPointF pixelOf(double x, double y) const
    {
        // Holds for the chart's ranges at the time of the call; ask again after a zoom.
        const ChartLayout layout = LayOutChart(chart_, widget_->size(), widget_->fontMetrics());
        return {layout.xScale().toPixel(x), layout.yScale().toPixel(y)};
    }

    void moveTo(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, widget_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(widget_, &event);
    }

    // The same text is painted beside the point; here it can be read without looking at pixels. It
    // is empty while no point is shown.
    QString label() const { return widget_->accessibleName(); }
};

TEST_F(ReadoutOnScreen, ThePointNearThePointerIsNamedWithItsSeriesXAndY)
{
    // About 3.6 pixels off the point, so nearness is enough. The points lie at X = 0, 1, 2 and so
    // on, which makes the index below equal to X.
    moveTo(pixelOf(40, 20) + QPointF(2, 3));
    EXPECT_EQ(label(), "Series 0: X = 40; Y = 20");
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{0, 40}));
    // Moved on, it follows; away from every point it says nothing.
    moveTo(pixelOf(41, 20.5));
    EXPECT_EQ(label(), "Series 0: X = 41; Y = 20.5");
    // The line passes X = 80 at Y = 40, far above this place.
    moveTo(pixelOf(80, 10));
    EXPECT_EQ(label(), "");
    EXPECT_FALSE(widget_->readoutPoint());
}

TEST_F(ReadoutOnScreen, IsMarkedOnTheChartWithARingAndALabel)
{
    const QImage before = widget_->grab().toImage();
    const QPointF at = pixelOf(40, 20);
    moveTo(at);
    const QImage after = widget_->grab().toImage();
    const QRgb colour = Rgb(series_.SeriesColor());
    // The line already runs through this square, so the ring shows only as a gain over the earlier
    // count.
    const QRect ring(at.toPoint() - QPoint(5, 5), QSize(11, 11));
    EXPECT_GT(CountPixels(after, colour, ring), CountPixels(before, colour, ring) + 8);
    // The label lies beside the point, up and to the right.
    const QRect label(at.toPoint() + QPoint(8, -30), QSize(120, 22));
    EXPECT_NE(before.copy(label), after.copy(label));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget_, &leave);
    // The whole picture is compared: neither ring nor label may leave a pixel behind.
    EXPECT_EQ(widget_->grab().toImage(), before);
}

TEST_F(ReadoutOnScreen, ShowsNothingOutsideThePlotOrForAHiddenSeries)
{
    moveTo(pixelOf(0, 0) + QPointF(-9, 0));  // left of the plot, beyond the readout's reach
    EXPECT_EQ(label(), "");
    moveTo(pixelOf(50, 25));
    EXPECT_EQ(label(), "Series 0: X = 50; Y = 25");
    series_.SetActive(false);
    // The pointer stays where it is; the readout has to let go of the hidden series with no mouse
    // event to prompt it.
    widget_->grab();
    EXPECT_EQ(label(), "");
}

TEST_F(ReadoutOnScreen, NumbersUseTheRegionalSeparatorAndTiesTheFirstSeries)
{
    TLineSeries second(nullptr);
    second.SetParentChart(&chart_);
    second.AddXY(40.25, 20.125);
    // Goes in by its X, between 40 and 41, and so gets index 41. It lies exactly on the second
    // series' only point, and the first series wins the tie.
    series_.AddXY(40.25, 20.125);
    chart_.ZoomTo({{0, 100}, {0, 50}});
    {
        const ScopedDecimalSeparator comma(',');
        moveTo(pixelOf(40.25, 20.125));
    }
    EXPECT_EQ(label(), "Series 0: X = 40,25; Y = 20,125");
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{0, 41}));
    series_.SetActive(false);
    // With the first series hidden, the other point at the same place takes over without a pointer
    // move. The text is made anew, now with the point as separator.
    widget_->grab();
    EXPECT_EQ(widget_->readoutPoint(), (ChartPoint{1, 0}));
    EXPECT_EQ(label(), "Series 0: X = 40.25; Y = 20.125") << "named as the legend names the only series shown";
}

// Copy Value works from anywhere in the window while the readout shows a point, and is greyed
// while it shows none.
TEST_F(ReadoutOnScreen, CopyValuePutsXAndYOnTheClipboardAsTheLabelShowsThem)
{
    widget_->show();
    widget_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
    QAction* copyValue = nullptr;
    // Found by its text, mnemonic sign included, so a new wording of the menu item must be
    // followed here.
    for (QAction* action : widget_->actions())
        if (action->text() == "Copy &Value")
            copyValue = action;
    ASSERT_NE(copyValue, nullptr);
    EXPECT_FALSE(copyValue->isEnabled());
    series_.AddXY(40.25, 20.125);
    chart_.ZoomTo({{0, 100}, {0, 50}});
    // What is copied is X, a tab and Y, without names, so it pastes into two cells of a
    // spreadsheet.
    const struct {
        char separator;
        const char* label;
        const char* copied;
    } cases[] = {{'.', "Series 0: X = 40.25; Y = 20.125", "40.25\t20.125"},
                 {',', "Series 0: X = 40,25; Y = 20,125", "40,25\t20,125"}};
    for (const auto& each : cases) {
        // Lives for one pass, so the label and the copy are both made under the same separator.
        const ScopedDecimalSeparator separator(each.separator);
        moveTo(pixelOf(40.25, 20.125));
        EXPECT_EQ(label(), each.label);
        EXPECT_TRUE(copyValue->isEnabled());
        QTest::keyClick(widget_, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), each.copied);
        // Clears the readout, so the next pass starts with none shown, and after the last pass the
        // action must be greyed.
        moveTo(pixelOf(80, 10));
    }
    EXPECT_FALSE(copyValue->isEnabled());
    // A known text shows that the shortcut of the greyed action leaves the clipboard alone.
    QGuiApplication::clipboard()->setText("kept");
    QTest::keyClick(widget_, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

// A band of noise fills the plot in the series' own colour: the ring's outline shows on it.
TEST(ReadoutRing, ShowsOnABandOfItsOwnColour)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 641, 305);
    TLineSeries band(nullptr);
    band.SetSeriesColor(clYellow);
    band.SetParentChart(&chart);
    // The seed is fixed, so runs with the same standard library get the same band.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(0, 50);
    // 20001 points over at most 641 columns are more than 30 to a column, enough to join into a
    // filled band.
    for (int i = 0; i <= 20000; ++i)
        band.AddXY(i / 200.0, noise(random));
    QWidget* widget = NativeWidget(chart);
    const ChartLayout layout = LayOutChart(chart, widget->size(), widget->fontMetrics());
    // Point 10000 is at X = 50, the middle of the band; its Y is random and so is read back from
    // the series.
    const QPointF at(layout.xScale().toPixel(band.XValue(10000)), layout.yScale().toPixel(band.YValue(10000)));
    const QRect ring(at.toPoint() - QPoint(6, 6), QSize(13, 13));
    const QImage before = widget->grab().toImage();
    // The square has 169 pixels. Unless most are yellow beforehand, the check below would not show
    // the ring against its own colour.
    ASSERT_GT(CountPixels(before, Rgb(clYellow), ring), 100) << "the band fills the ring's place";
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &move);
    ASSERT_TRUE(static_cast<ChartWidget*>(widget)->readoutPoint());
    const QImage after = widget->grab().toImage();
    // A yellow ring could not be told from the band, so the black of its outline is counted, less
    // any black there before.
    EXPECT_GT(CountPixels(after, qRgb(0, 0, 0), ring), CountPixels(before, qRgb(0, 0, 0), ring) + 30);
}

TEST(ReadoutLabel, StaysInsideTheChartBesideThePoint)
{
    const QFontMetrics metrics(QApplication::font());
    const QRect bounds(0, 0, 641, 305);
    // The middle, the four corner pixels of the bounds and two places close to a corner.
    const QPointF points[] = {{320, 150}, {0, 0}, {640, 0}, {0, 304}, {640, 304}, {630, 10}, {5, 300}};
    for (QPointF at : points) {
        // Numbers written out to their last digits make a wide label, hard to fit beside a point.
        const ReadoutMark mark{at, Qt::red, "Series 12: X = 1.2345678901234567e-05; Y = -0.3333333333333333"};
        const QRect label = ReadoutLabelRect(mark, metrics, bounds);
        EXPECT_TRUE(bounds.contains(label)) << at.x() << "," << at.y();
        // Widened by 4 pixels on each side, the label must still miss the point. At (640, 0) there
        // is no room above or to the right, and pushing the label back inside must not lay it over
        // the point.
        EXPECT_FALSE(label.adjusted(-4, -4, 4, 4).contains(at.toPoint())) << at.x() << "," << at.y();
    }
}

}  // namespace
