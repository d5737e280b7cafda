#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <functional>

#include "chart_layout.h"
#include "chart_widget.h"
#include "forms.h"

namespace {

// What + and - zoom by: the wheel's notch, so that one undoes the other.
constexpr double kZoomInFactor = 0.8;

double Middle(const TAxisRange& range)
{
    return range.Minimum / 2 + range.Maximum / 2;
}

double Tenth(const TAxisRange& range)
{
    return range.Maximum / 10 - range.Minimum / 10;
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
    const auto scroll = [this](double xTenths, double yTenths) {
        return [this, xTenths, yTenths] {
            if (const auto shown = chart_.VisibleRanges())
                chart_.ScrollBy(xTenths * Tenth(shown->Bottom), yTenths * Tenth(shown->Left));
        };
    };
    const auto zoom = [this](double factor) {
        return [this, factor] {
            if (const auto shown = chart_.VisibleRanges())
                chart_.ZoomAbout(factor, Middle(shown->Bottom), Middle(shown->Left));
        };
    };
    const int key = event.key();
    if (modifiers == Qt::ShiftModifier) {
        if (key == Qt::Key_Left)
            return [this] { stepReadout(-1); };
        if (key == Qt::Key_Right)
            return [this] { stepReadout(1); };
        // + is a shifted key on many keyboards.
        if (key == Qt::Key_Plus)
            return zoom(kZoomInFactor);
        return {};
    }
    if (modifiers != Qt::NoModifier)
        return {};
    switch (key) {
    case Qt::Key_Left:
        return scroll(-1, 0);
    case Qt::Key_Right:
        return scroll(1, 0);
    case Qt::Key_Up:
        return scroll(0, 1);
    case Qt::Key_Down:
        return scroll(0, -1);
    case Qt::Key_Plus:
        return zoom(kZoomInFactor);
    case Qt::Key_Minus:
        return zoom(1 / kZoomInFactor);
    case Qt::Key_Home:
        return [this] { chart_.UndoZoom(); };
    default:
        return {};
    }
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
        const int last = chart_.Series(from->point.series)->Count() - 1;
        next = ChartPoint{from->point.series, std::clamp(from->point.index + step, 0, last)};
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
        if (!series.Active() || series.Count() == 0)
            continue;
        // X ascends with any NaN last: the points in view lie between these two.
        const double* x = series.Points().x();
        const double* end = x + series.Count();
        const double* from = std::partition_point(x, end, [&](double v) { return v < view.Minimum; });
        const double* to = std::partition_point(from, end, [&](double v) { return v <= view.Maximum; });
        if (from < to)
            return ChartPoint{s, static_cast<int>((step > 0 ? from : to - 1) - x)};
        if (!first)
            first = ChartPoint{s, step > 0 ? 0 : series.Count() - 1};
    }
    return first;
}

// Brings a point stepped to out of view into the middle of it, on the axis where it lies outside.
void ChartWidget::scrollToPoint(const ChartPoint& point, const ChartLayout& layout)
{
    const TLineSeries& series = *chart_.Series(point.series);
    const double x = series.XValue(point.index);
    const double y = series.YValue(point.index);
    const TChartRanges& shown = *layout.ranges;
    const auto outside = [](double value, const TAxisRange& range) {
        return std::isfinite(value) && (value < range.Minimum || value > range.Maximum);
    };
    const double dx = outside(x, shown.Bottom) ? x - Middle(shown.Bottom) : 0;
    const double dy = outside(y, shown.Left) ? y - Middle(shown.Left) : 0;
    if (dx != 0 || dy != 0)
        chart_.ScrollBy(dx, dy);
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
