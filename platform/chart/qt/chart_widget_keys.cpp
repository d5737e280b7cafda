#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "chart_layout.h"
#include "chart_widget.h"
#include "forms.h"

namespace {

// What + and - zoom by: the wheel's notch, so that one undoes the other.
constexpr double kZoomInFactor = 0.8;

// The middle of a range along its axis: of its decades on a logarithmic one.
double Middle(const TAxisRange& range, bool log)
{
    const TAxisRange positions = AxisPositions(range, log);
    return AxisValue(positions.Minimum / 2 + positions.Maximum / 2, log);
}

// A tenth of a range in units of its axis: decades on a logarithmic one.
double Tenth(const TAxisRange& range, bool log)
{
    const TAxisRange positions = AxisPositions(range, log);
    return positions.Maximum / 10 - positions.Minimum / 10;
}

}  // namespace

// Keys the chart does not use go on to the window (F10 opens its menu bar there).
void ChartWidget::keyPressEvent(QKeyEvent* event)
{
    const std::function<void()> action = keyAction(*event);
    if (!action) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The chart may have changed since it was drawn: its reads are valid once it is prepared.
    Application->HandleEvent([&] {
        chart_.Prepare();
        action();
    });
}

std::function<void()> ChartWidget::keyAction(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier)
        return readoutStepAction(event.key());
    if (modifiers != Qt::NoModifier)
        return {};
    switch (event.key()) {
    case Qt::Key_Left:
        return scrollAction(-1, 0);
    case Qt::Key_Right:
        return scrollAction(1, 0);
    case Qt::Key_Up:
        return scrollAction(0, 1);
    case Qt::Key_Down:
        return scrollAction(0, -1);
    case Qt::Key_Plus:
        return zoomAction(kZoomInFactor);
    case Qt::Key_Minus:
        return zoomAction(1 / kZoomInFactor);
    case Qt::Key_Home:
        return [this] { chart_.UndoZoom(); };
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!readout_)
            return {};
        return [this] { setReference(readout_->pinned.point); };
    case Qt::Key_Escape:
        if (!reference_)
            return {};
        return [this] { setReference(std::nullopt); };
    default:
        return {};
    }
}

std::function<void()> ChartWidget::readoutStepAction(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return [this] { stepReadout(-1); };
    case Qt::Key_Right:
        return [this] { stepReadout(1); };
    case Qt::Key_Up:
        return [this] { stepSeries(1); };
    case Qt::Key_Down:
        return [this] { stepSeries(-1); };
    case Qt::Key_Plus:
        // + is a shifted key on many keyboards.
        return zoomAction(kZoomInFactor);
    default:
        return {};
    }
}

std::function<void()> ChartWidget::scrollAction(double xTenths, double yTenths)
{
    return [this, xTenths, yTenths] {
        const LogAxes log = chart_.Logarithmic();
        if (const auto shown = chart_.VisibleRanges())
            chart_.ScrollBy(xTenths * Tenth(shown->Bottom, log.x), yTenths * Tenth(shown->Left, log.y));
    };
}

std::function<void()> ChartWidget::zoomAction(double factor)
{
    return [this, factor] {
        const LogAxes log = chart_.Logarithmic();
        if (const auto shown = chart_.VisibleRanges())
            chart_.ZoomAbout(factor, Middle(shown->Bottom, log.x), Middle(shown->Left, log.y));
    };
}

// From the point the readout shows, or else from the first point in view (the last, stepping
// back) of the first series shown.
void ChartWidget::stepReadout(int step)
{
    const ChartLayout layout = LayOutChart(chart_, size(), fontMetrics());
    if (!layout.ranges)
        return;
    std::optional<PinnedPoint> from = readout_ ? std::optional(readout_->pinned) : held_;
    if (from && !stillThere(*from))
        from.reset();
    std::optional<ChartPoint> next;
    if (from) {
        const auto last = static_cast<std::int64_t>(chart_.ShownPoints(*chart_.Series(from->point.series)).size()) - 1;
        next = ChartPoint{from->point.series, std::clamp<std::int64_t>(from->point.index + step, 0, last)};
    } else {
        next = firstPointInView(step, layout);
    }
    if (!next)
        return;
    pointer_.reset();
    held_ = pin(*next);
    scrollToPoint(*next, layout);
    refreshReadout();
}

std::optional<ChartPoint> ChartWidget::firstPointInView(int step, const ChartLayout& layout) const
{
    const TAxisRange& view = layout.ranges->Bottom;
    std::optional<ChartPoint> first;
    for (int s = 0; s < chart_.SeriesCount(); ++s) {
        const TLineSeries& series = *chart_.Series(s);
        if (!series.Active() || series.Count() == 0 || chart_.ShownPoints(series).empty())
            continue;
        // X ascends with any NaN last: the points in view lie between these two.
        const SeriesPoints& points = chart_.ShownPoints(series);
        const double* x = points.x();
        const double* end = x + points.size();
        const double* from = std::partition_point(x, end, [&](double v) { return v < view.Minimum; });
        const double* to = std::partition_point(from, end, [&](double v) { return v <= view.Maximum; });
        if (from < to)
            return ChartPoint{s, (step > 0 ? from : to - 1) - x};
        if (!first)
            first = ChartPoint{s, step > 0 ? 0 : static_cast<std::int64_t>(points.size()) - 1};
    }
    return first;
}

// Brings a point stepped to out of view into the middle of it, on the axis where it lies outside.
void ChartWidget::scrollToPoint(const ChartPoint& point, const ChartLayout& layout)
{
    const auto [x, y] = ChartPointValues(chart_, point);
    const TChartRanges& shown = *layout.ranges;
    const auto outside = [](double value, const TAxisRange& range) {
        return std::isfinite(value) && (value < range.Minimum || value > range.Maximum);
    };
    const auto distance = [](double value, const TAxisRange& range, bool log) {
        return AxisPosition(value, log) - AxisPosition(Middle(range, log), log);
    };
    const LogAxes log = layout.log;
    const double dx = outside(x, shown.Bottom) ? distance(x, shown.Bottom, log.x) : 0;
    const double dy = outside(y, shown.Left) ? distance(y, shown.Left, log.y) : 0;
    if (dx != 0 || dy != 0)
        chart_.ScrollBy(dx, dy);
}

// From the point the readout shows, or else as a step along the series from the first point in
// view; a series without a next one in that direction leaves the readout where it is.
void ChartWidget::stepSeries(int step)
{
    std::optional<PinnedPoint> from = readout_ ? std::optional(readout_->pinned) : held_;
    if (from && !stillThere(*from))
        from.reset();
    if (!from) {
        stepReadout(step);
        return;
    }
    const double x = ChartPointValues(chart_, from->point).x;
    for (int s = from->point.series + step; s >= 0 && s < chart_.SeriesCount(); s += step) {
        if (const std::optional<ChartPoint> next = nearestInSeries(s, x)) {
            const ChartLayout layout = LayOutChart(chart_, size(), fontMetrics());
            pointer_.reset();
            held_ = pin(*next);
            scrollToPoint(*next, layout);
            refreshReadout();
            return;
        }
    }
}

// Of two points equally near, the one of lower X.
std::optional<ChartPoint> ChartWidget::nearestInSeries(int s, double x) const
{
    const TLineSeries& series = *chart_.Series(s);
    if (!series.Active() || series.Count() == 0)
        return std::nullopt;
    const SeriesPoints& points = chart_.ShownPoints(series);
    if (points.empty())
        return std::nullopt;
    const double* xs = points.x();
    const double* end = xs + points.size();
    const double* after = std::partition_point(xs, end, [&](double v) { return v < x; });
    if (after == end || (after > xs && x - after[-1] <= *after - x))
        --after;
    return ChartPoint{s, after - xs};
}

void ChartWidget::focusInEvent(QFocusEvent* event)
{
    // Focus that comes back from a menu or another window keeps the frame it had.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        keyboardFocus_ = true;
    else if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        keyboardFocus_ = false;
    update();
}

void ChartWidget::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        keyboardFocus_ = false;
    update();
}

// Tab with nothing else to take the focus leaves it on the chart, where it already was: it is
// still the keyboard that put it there.
bool ChartWidget::focusNextPrevChild(bool next)
{
    const bool found = QWidget::focusNextPrevChild(next);
    if (hasFocus() && !keyboardFocus_) {
        keyboardFocus_ = true;
        update();
    }
    return found;
}
