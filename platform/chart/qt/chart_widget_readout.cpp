#include <QPainter>
#include <QRegion>

#include "chart_layout.h"
#include "chart_widget.h"
#include "line_pen.h"
#include "native_color.h"
#include "pinned_mark.h"

namespace {

// How far from the pointer, in pixels, a point may lie to be read out. The pointer may be as far
// outside the plot, so that a point on its frame can be read from either side.
constexpr double kReadoutRadius = 8;

// The part of the picture whose points can be read: every pixel of the plot, its frame included,
// which a point's unrounded pixel may miss by less than half a pixel.
QRectF ReadablePart(const QRect& plot)
{
    return QRectF(plot).adjusted(-0.5, -0.5, -0.5, -0.5);
}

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
    if (!series.Active() || series.Count() == 0)
        return false;
    const SeriesPoints& points = chart_.ShownPoints(series);
    return std::size_t(p.index) < points.size() && points.version() == pinned.version;
}

ChartWidget::PinnedPoint ChartWidget::pin(const ChartPoint& point) const
{
    return {point, chart_.ShownPoints(*chart_.Series(point.series)).version()};
}

std::optional<ChartPoint> ChartWidget::pointNear(QPointF at, const ChartLayout& layout) const
{
    const QRect& plot = layout.plot;
    if (!layout.ranges || !QRectF(plot).adjusted(-kReadoutRadius, -kReadoutRadius, kReadoutRadius - 1,
                                                 kReadoutRadius - 1).contains(at))
        return std::nullopt;
    const QRectF readable = ReadablePart(plot);
    const PointQuery query{at.x(),          at.y(),         kReadoutRadius, readable.left(),
                           readable.top(), readable.right(), readable.bottom()};
    return NearestChartPoint(chart_, layout.xScale(), layout.yScale(), query);
}

std::optional<ChartWidget::Readout> ChartWidget::findReadout(const ChartLayout& layout)
{
    if (held_ && !stillThere(*held_))
        held_.reset();
    if (!layout.ranges)
        return std::nullopt;
    if (reference_ && !stillThere(*reference_))
        reference_.reset();
    if (held_) {
        const Readout readout = readoutOf(held_->point, layout);
        // A held point scrolled out of view keeps its place for the next step but is not shown.
        if (!ReadablePart(layout.plot).contains(readout.mark.at))
            return std::nullopt;
        return readout;
    }
    if (!pointer_)
        return std::nullopt;
    const std::optional<ChartPoint> nearest = pointNear(*pointer_, layout);
    if (!nearest)
        return std::nullopt;
    return readoutOf(*nearest, layout);
}

QPointF ChartWidget::pixelOf(const ChartPoint& point, const ChartLayout& layout) const
{
    const Point values = ChartPointValues(chart_, point);
    return {layout.xScale().toPixel(values.x), layout.yScale().toPixel(values.y)};
}

ChartWidget::Readout ChartWidget::readoutOf(const ChartPoint& point, const ChartLayout& layout) const
{
    const TLineSeries& series = *chart_.Series(point.series);
    const std::optional<ChartPoint> from = reference_ ? std::optional(reference_->point) : std::nullopt;
    return {pin(point),
            {pixelOf(point, layout), NativeColor(series.SeriesColor(), palette()),
             QString::fromStdString(ReadoutText(chart_, point, from))}};
}

void ChartWidget::setReference(std::optional<ChartPoint> point)
{
    reference_ = point ? std::optional(pin(*point)) : std::nullopt;
    // The mark of the pinned point moves and every label's differences change: all is drawn again.
    readout_.reset();
    refreshReadout();
    update();
}

void ChartWidget::pinAt(QPointF at)
{
    setReference(pointNear(at, LayOutChart(chart_, size(), fontMetrics())));
}

void ChartWidget::paintReference(QPainter& painter, const ChartLayout& layout)
{
    if (!reference_ || !stillThere(*reference_) || !layout.ranges)
        return;
    const QPointF at = pixelOf(reference_->point, layout);
    if (ReadablePart(layout.plot).contains(at))
        PaintPinnedMark(painter, at,
                        NativeColor(chart_.Series(reference_->point.series)->SeriesColor(), palette()));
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
    if (readoutListener_)
        readoutListener_();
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
