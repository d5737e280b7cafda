#include <QPainter>
#include <QRegion>

#include "chart_layout.h"
#include "chart_widget.h"
#include "line_pen.h"
#include "native_color.h"

namespace {

// How far from the pointer, in pixels, a point may lie to be read out.
constexpr double kReadoutRadius = 8;

}  // namespace

std::optional<ChartPoint> ChartWidget::readoutPoint() const
{
    if (!readout_)
        return std::nullopt;
    return readout_->pinned.point;
}

void ChartWidget::refreshReadout()
{
    chart_.Prepare();
    const ChartLayout layout = LayOutChart(chart_, size(), fontMetrics());
    update(replaceReadout(findReadout(layout)));
}

bool ChartWidget::stillThere(const PinnedPoint& pinned) const
{
    const ChartPoint& p = pinned.point;
    if (p.series >= chart_.SeriesCount())
        return false;
    const TLineSeries& series = *chart_.Series(p.series);
    return series.Active() && p.index < series.Count() && series.Points().version() == pinned.version;
}

ChartWidget::PinnedPoint ChartWidget::pin(const ChartPoint& point) const
{
    return {point, chart_.Series(point.series)->Points().version()};
}

std::optional<ChartWidget::Readout> ChartWidget::findReadout(const ChartLayout& layout)
{
    if (held_ && !stillThere(*held_))
        held_.reset();
    if (!layout.ranges)
        return std::nullopt;
    const QRect& plot = layout.plot;
    if (held_) {
        const Readout readout = readoutOf(held_->point, layout);
        // A held point scrolled out of view keeps its place for the next step but is not shown.
        if (!QRectF(plot.left(), plot.top(), plot.width() - 1, plot.height() - 1).contains(readout.mark.at))
            return std::nullopt;
        return readout;
    }
    if (!pointer_ || pointer_->x() < plot.left() || pointer_->x() > plot.right() || pointer_->y() < plot.top() ||
        pointer_->y() > plot.bottom())
        return std::nullopt;
    const PointQuery query{pointer_->x(), pointer_->y(), kReadoutRadius, double(plot.left()), double(plot.top()),
                           double(plot.right()),   double(plot.bottom())};
    const std::optional<ChartPoint> nearest = NearestChartPoint(chart_, layout.xScale(), layout.yScale(), query);
    if (!nearest)
        return std::nullopt;
    return readoutOf(*nearest, layout);
}

ChartWidget::Readout ChartWidget::readoutOf(const ChartPoint& point, const ChartLayout& layout) const
{
    const TLineSeries& series = *chart_.Series(point.series);
    const QPointF at(layout.xScale().toPixel(series.XValue(point.index)),
                     layout.yScale().toPixel(series.YValue(point.index)));
    return {pin(point),
            {at, NativeColor(series.SeriesColor(), palette()), QString::fromStdString(ReadoutText(chart_, point))}};
}

// Only where the mark was and where it goes needs drawing again: moving the pointer over the
// chart lights few pixels anew, whatever the number of points.
QRegion ChartWidget::replaceReadout(std::optional<Readout> readout)
{
    if (readout == readout_)
        return {};
    QRegion changed;
    if (readout_)
        changed += ReadoutMarkRect(readout_->mark, fontMetrics(), rect());
    if (readout)
        changed += ReadoutMarkRect(readout->mark, fontMetrics(), rect());
    readout_ = std::move(readout);
    setAccessibleName(readout_ ? readout_->mark.text : QString());
    return changed;
}

// Two pixels in the highlight colour along the widget's edge, in the margin around the chart.
void ChartWidget::paintFocusFrame(QPainter& painter)
{
    if (!keyboardFocus_ || !hasFocus())
        return;
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    LineScope lines(painter);
    lines.setColor(palette().color(QPalette::Highlight));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
