/*
 * Paints the chart and turns mouse input into readouts, pins, zooms and scrolls of a TChart held
 * by reference. A press records where a drag began, in zoomFrom_ or scrollFrom_; moves follow it
 * and the release ends it, and while neither is set, moves feed the readout instead. Scrolling and
 * zooming prepare the chart, then lay it out for the current size to turn pixels into values, and
 * do nothing when the layout has no ranges.
 */
#include "chart_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <exception>

#include "chart_layout.h"
#include "chart_painter.h"
#include "chart_view_access.h"
#include "forms.h"
#include "line_pen.h"
#include "native_color.h"
#include "paint_failure.h"

namespace {

// Shorter drags are clicks and change nothing.
constexpr int kLeastDrag = 3;
// One wheel notch zooms in (or out) by this factor.
constexpr double kWheelFactor = 0.8;

}  // namespace

ChartWidget::ChartWidget(TChart& chart, QWidget* parent) : QWidget(parent), chart_(chart)
{
    // Qt does not erase the widget before a repaint, so paintEvent has to fill it, on failure too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down and the readout could not follow
    // a resting hand.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Nothing may be thrown into Qt's event loop: a repaint that fails (out of memory, say) shows
// the error box afterwards and leaves the chart's background, and the program goes on.
void ChartWidget::paintEvent(QPaintEvent*)
{
    ChartViewAccess::markDrawn(chart_);
    QPainter painter(this);
    try {
        chart_.Prepare();
        PaintChart(painter, chart_, ChartViewAccess::decimated(chart_), size(), font(), palette());
        // The chart may have changed under the readout since it was last worked out.
        if (pointer_ || held_ || readout_ || reference_) {
            const ChartLayout layout = LayOutChart(chart_, size(), painter.fontMetrics());
            replaceReadout(findReadout(layout));
            paintReference(painter, layout);
        }
        if (readout_)
            PaintReadoutMark(painter, readout_->mark, rect(), palette());
        ClearPaintFailure();
    } catch (const std::exception&) {
        // A clip left by the interrupted drawing would confine the fill to part of the widget.
        painter.setClipping(false);
        painter.fillRect(rect(), NativeColor(clBtnFace, palette()));
        ReportPaintFailure(std::current_exception());
    }
    if (zoomFrom_) {
        LineScope lines(painter);
        lines.setColor(palette().color(QPalette::WindowText), Qt::DotLine);
        painter.drawRect(QRect(*zoomFrom_, zoomTo_).normalized());
    }
    paintFocusFrame(painter);
}

void ChartWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier)) {
        pointer_ = event->position();
        // findReadout prefers a held point to the pointer, so it has to go first.
        held_.reset();
        Application->HandleEvent([&] { pinAt(event->position()); });
        return;
    }
    if (event->button() == Qt::LeftButton) {
        zoomFrom_ = at;
        zoomTo_ = at;
    } else if (event->button() == Qt::RightButton) {
        scrollFrom_ = at;
    }
    // A drag changes the view under the readout: it shows again once the pointer rests.
    pointer_.reset();
    held_.reset();
    // With neither a pointer nor a held point, this hides the readout.
    Application->HandleEvent([&] { refreshReadout(); });
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (zoomFrom_) {
        zoomTo_ = at;
        // Only the dotted rectangle changes here; the view stays as it is until the release.
        update();
    }
    if (scrollFrom_)
        Application->HandleEvent([&] { scrollTo(at); });
    if (!zoomFrom_ && !scrollFrom_) {
        pointer_ = event->position();
        held_.reset();
        Application->HandleEvent([&] { refreshReadout(); });
    }
}

void ChartWidget::leaveEvent(QEvent*)
{
    // held_ stays, so a point chosen from the keyboard remains shown when the pointer leaves.
    pointer_.reset();
    Application->HandleEvent([&] { refreshReadout(); });
}

void ChartWidget::scrollTo(QPoint at)
{
    chart_.Prepare();
    const ChartLayout layout = LayOutChart(chart_, size(), fontMetrics());
    if (!layout.ranges)
        return;
    // The data follows the mouse: dragging right shows what lies to the left.
    const QPoint moved = at - *scrollFrom_;
    // At 0.5 units per pixel, dragging 10 pixels right scrolls X by -5.
    chart_.ScrollBy(-moved.x() * layout.xScale().unitsPerPixel(), -moved.y() * layout.yScale().unitsPerPixel());
    // The next move adds only its own distance; from the old start, this one would count again.
    scrollFrom_ = at;
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && zoomFrom_) {
        Application->HandleEvent([&] { finishZoomDrag(event->position().toPoint()); });
        // Only now, as finishZoomDrag reads the start of the drag.
        zoomFrom_.reset();
        update();
    } else if (event->button() == Qt::RightButton) {
        scrollFrom_.reset();
    }
}

void ChartWidget::finishZoomDrag(QPoint end)
{
    const QPoint moved = end - *zoomFrom_;
    if (moved.x() <= -kLeastDrag && moved.y() <= -kLeastDrag) {
        chart_.UndoZoom();
        return;
    }
    // A drag must reach 3 pixels both ways: (3, 3) zooms, (-3, -3) has undone the zoom above, and
    // (40, 2) or (40, -40) does nothing.
    if (moved.x() < kLeastDrag || moved.y() < kLeastDrag)
        return;
    chart_.Prepare();
    const ChartLayout layout = LayOutChart(chart_, size(), fontMetrics());
    if (!layout.ranges)
        return;
    const Scale x = layout.xScale();
    const Scale y = layout.yScale();
    // Pixel Y grows downwards, so the drag's end gives the lower Y bound: from (100, 50) to (200,
    // 150), Y runs from the value at 150 to that at 50.
    chart_.ZoomTo({{x.toValue(zoomFrom_->x()), x.toValue(end.x())}, {y.toValue(end.y()), y.toValue(zoomFrom_->y())}});
}

void ChartWidget::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    Application->HandleEvent([&] { zoomAbout(event->position(), notches); });
    event->accept();
}

void ChartWidget::zoomAbout(QPointF at, int notches)
{
    chart_.Prepare();
    const ChartLayout layout = LayOutChart(chart_, size(), fontMetrics());
    // Two notches forward give 0.8 * 0.8 = 0.64, one back gives 1.25, which undoes one forward.
    if (layout.ranges)
        chart_.ZoomAbout(std::pow(kWheelFactor, notches), layout.xScale().toValue(at.x()),
                         layout.yScale().toValue(at.y()));
}
