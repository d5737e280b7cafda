/*
 * Paints a chart from back to front: background, title, back wall, grid, axes, series and legend,
 * each step covering what lies under it. PaintChart computes one ChartLayout, and the later steps
 * take their positions from it, so ticks, grid lines and series agree on where a value falls. The
 * layout is measured with the painter's font, which therefore has to be set first and stay the
 * same to the end. Series are drawn from the decimation cache or, on request, from every point.
 */
#include "chart_painter.h"

#include "chart_layout.h"
#include "clipped_segments.h"
#include "decimate.h"
#include "line_pen.h"
#include "native_color.h"
#include "series_layers.h"

using namespace layout;

namespace {

// Room around the plot beyond which segments are cut before they are drawn.
constexpr double kGuard = 4096;
const QColor kGridColor(176, 176, 176);

void PaintTitle(QPainter& painter, const TChart& chart, const ChartLayout& layout, const QPalette& palette)
{
    if (layout.title.isEmpty())
        return;
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(layout.title, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromStdString(chart.Title()));
}

// Any other style lets the background that PaintChart filled show through.
void PaintBackWall(QPainter& painter, const TChart& chart, const ChartLayout& layout, const QPalette& palette)
{
    if (chart.BackWallStyle() == bsSolid)
        painter.fillRect(layout.plot, NativeColor(chart.BackWallColor(), palette));
}

// Dotted lines across the plot at the ticks inside it.
void PaintGrid(QPainter& painter, const ChartLayout& layout)
{
    // xScale and yScale dereference the ranges, so nothing that needs a scale may run without
    // them.
    if (!layout.ranges)
        return;
    LineScope lines(painter);
    lines.setColor(kGridColor, Qt::DotLine);
    const QRect& plot = layout.plot;
    const Scale x = layout.xScale();
    for (double value : layout.bottom.values) {
        // Rounded the same way as in PaintAxisLines, so a grid line meets its tick.
        const int px = qRound(x.toPixel(value));
        // Strictly inside, since the wall's outline takes the edge pixels themselves.
        if (px > plot.left() && px < plot.right())
            painter.drawLine(px, plot.top() + 1, px, plot.bottom() - 1);
    }
    const Scale y = layout.yScale();
    for (double value : layout.left.values) {
        const int py = qRound(y.toPixel(value));
        if (py > plot.top() && py < plot.bottom())
            painter.drawLine(plot.left() + 1, py, plot.right() - 1, py);
    }
}

// The wall's outline and the ticks outside it.
void PaintAxisLines(QPainter& painter, const ChartLayout& layout, const QPalette& palette)
{
    const QRect& plot = layout.plot;
    LineScope lines(painter);
    lines.setColor(palette.color(QPalette::WindowText));
    // A one-pixel outline covers one column and one row more than the rectangle's width and
    // height, so the rectangle is shrunk by one to stay on the plot's edge pixels.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    // A chart without ranges still gets its outline, but no ticks.
    if (!layout.ranges)
        return;
    const Scale x = layout.xScale();
    const auto bottomTick = [&](double value, int length) {
        const int px = qRound(x.toPixel(value));
        // Starts just outside the outline and is exactly length pixels long: 4 for a labelled
        // tick, 2 for a minor one.
        painter.drawLine(px, plot.bottom() + 1, px, plot.bottom() + length);
    };
    const Scale y = layout.yScale();
    const auto leftTick = [&](double value, int length) {
        const int py = qRound(y.toPixel(value));
        painter.drawLine(plot.left() - length, py, plot.left() - 1, py);
    };
    for (double value : layout.bottom.values)
        bottomTick(value, kTickLength);
    for (double value : layout.bottom.minor)
        bottomTick(value, kTickLength / 2);
    for (double value : layout.left.values)
        leftTick(value, kTickLength);
    for (double value : layout.left.minor)
        leftTick(value, kTickLength / 2);
}

void PaintAxes(QPainter& painter, const ChartLayout& layout, const QPalette& palette)
{
    PaintAxisLines(painter, layout, palette);
    // Comes before the check for ranges, so the count is shown even when there are none.
    if (layout.leftOut > 0) {
        painter.setPen(palette.color(QPalette::WindowText));
        painter.drawText(layout.leftOutLine, Qt::AlignHCenter | Qt::AlignVCenter,
                         LeftOutPointsText(layout.leftOut, layout.log));
    }
    if (!layout.ranges)
        return;
    const QRect& plot = layout.plot;
    painter.setPen(QPen(palette.color(QPalette::WindowText), 0));
    const QFontMetrics metrics = painter.fontMetrics();
    const Scale x = layout.xScale();
    // Labels are looked up by the position of their value, so both vectors must run in parallel.
    for (std::size_t i = 0; i < layout.bottom.values.size(); ++i) {
        const int px = qRound(x.toPixel(layout.bottom.values[i]));
        const QString& label = layout.bottom.labels[i];
        const int width = metrics.horizontalAdvance(label);
        // The box is twice the label's width and centred on the tick: a 30-pixel label at pixel
        // 200 gets 170 to 230 and its text stands at 185 to 215.
        painter.drawText(QRect(px - width, plot.bottom() + kTickLength + kLabelGap, 2 * width, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
    const Scale y = layout.yScale();
    for (std::size_t i = 0; i < layout.left.values.size(); ++i) {
        const int py = qRound(y.toPixel(layout.left.values[i]));
        const int right = plot.left() - kTickLength - kLabelGap;
        // Two text lines high, so that centring puts the label's middle on the tick. It is aligned
        // to the right, against the gap that LayOutChart reserved.
        painter.drawText(QRect(0, py - metrics.height(), right, 2 * metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, layout.left.labels[i]);
    }
}

// A series to draw: its colour and the points the axes show of it.
struct ShownLine {
    // Borrowed from the chart, so it holds only while the chart's shown points stay as they are.
    const SeriesPoints* points;
    TColor color;
};

// The series to draw, in their order.
std::vector<ShownLine> ShownSeries(const TChart& chart)
{
    std::vector<ShownLine> shown;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const TLineSeries& series = *chart.Series(i);
        if (!series.Active() || series.Count() == 0)
            continue;
        // A series can have points of which the axes show none. Skipped series take no place, so
        // positions in this list are not series numbers.
        if (const SeriesPoints& points = chart.ShownPoints(series); !points.empty())
            shown.push_back({&points, series.SeriesColor()});
    }
    return shown;
}

// The decimated lines of the series, all worked out before any is drawn so that they can be
// worked out together.
std::vector<const std::vector<PixelSegment>*> DecimatedLines(DecimationCache& cache,
                                                             const std::vector<ShownLine>& shown,
                                                             const Scale& x, const Scale& y, const QRect& plot,
                                                             LinePen pen)
{
    std::vector<const SeriesPoints*> points;
    for (const ShownLine& line : shown)
        points.push_back(line.points);
    // PaintSeries pairs the result with the shown series by position, so the points go in that
    // same order.
    return cache.lines(points, x, y, plot.left(), plot.right(), pen);
}

void PaintSeries(QPainter& painter, const TChart& chart, DecimationCache& cache, const ChartLayout& layout,
                 const QPalette& palette, PointSelection selection)
{
    if (!layout.ranges)
        return;
    const QRect& plot = layout.plot;
    const Scale x = layout.xScale();
    const Scale y = layout.yScale();
    // The clip already hides what lies outside the plot. The guard keeps far-off coordinates away
    // from the painter, and its wide margin keeps the cut ends out of sight: a plot starting at
    // pixel 50 is cut at -4046.
    const QRectF guard = QRectF(plot).adjusted(-kGuard, -kGuard, kGuard, kGuard);
    const std::vector<ShownLine> shown = ShownSeries(chart);
    // The clip must be undone on each way out, or the legend, which lies beside the plot, would be
    // cut away.
    painter.save();
    painter.setClipRect(plot);
    LineScope lines(painter);
    std::vector<const std::vector<PixelSegment>*> decimated;
    std::vector<QColor> colors;
    for (const ShownLine& line : shown)
        colors.push_back(NativeColor(line.color, palette));
    if (selection == PointSelection::Decimated) {
        decimated = DecimatedLines(cache, shown, x, y, plot, lines.pen());
        // True means that the layers have drawn everything; otherwise the loop below draws the
        // series one by one from the same decimated lines.
        if (DrawSeriesInLayers(painter, decimated, colors, plot, guard)) {
            painter.restore();
            return;
        }
    }
    // In series order, so a later series covers an earlier one where they cross.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        lines.setColor(colors[i]);
        if (selection == PointSelection::Decimated)
            DrawClippedSegments(painter, *decimated[i], guard);
        else
            DrawClippedPolyline(painter, EveryPoint(*shown[i].points, x, y), guard);
    }
    painter.restore();
}

// The legend's outline and each entry's sample, a short line in its series' colour.
void PaintLegendLines(QPainter& painter, const ChartLayout& layout, const QPalette& palette)
{
    LineScope lines(painter);
    lines.setColor(palette.color(QPalette::WindowText));
    painter.drawRect(layout.legend.adjusted(0, 0, -1, -1));
    // Has to equal the line height LayOutLegend counted its rows with, or entries would run out of
    // the legend's frame.
    const int lineHeight = painter.fontMetrics().height();
    for (std::size_t i = 0; i < layout.legendEntries.size(); ++i) {
        const QRect place = layout.legendEntryRect(i, lineHeight);
        const int sampleLeft = place.left() + kLegendPadding;
        const int middle = place.top() + place.height() / 2;
        lines.setColor(NativeColor(layout.legendEntries[i].Color, palette));
        // Both end pixels are drawn, so the sample is kLegendSample pixels long.
        painter.drawLine(sampleLeft, middle, sampleLeft + kLegendSample - 1, middle);
    }
}

void PaintLegend(QPainter& painter, const ChartLayout& layout, const QPalette& palette)
{
    if (layout.legend.isEmpty())
        return;
    painter.fillRect(layout.legend, palette.color(QPalette::Base));
    PaintLegendLines(painter, layout, palette);
    painter.setPen(palette.color(QPalette::WindowText));
    const int lineHeight = painter.fontMetrics().height();
    for (std::size_t i = 0; i < layout.legendEntries.size(); ++i) {
        const QRect place = layout.legendEntryRect(i, lineHeight);
        // One padding before the sample and one after it: in a place starting at 600 the sample
        // covers 605 to 624 and the text starts at 630.
        const int textLeft = place.left() + 2 * kLegendPadding + kLegendSample;
        painter.drawText(QRect(textLeft, place.top(), place.right() - textLeft, place.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(layout.legendEntries[i].Text));
    }
    if (layout.legendLeftOut > 0) {
        // The position after the last entry is the place LayOutLegend kept free. With no sample to
        // draw, the text starts where the samples do.
        const QRect place = layout.legendEntryRect(layout.legendEntries.size(), lineHeight);
        painter.drawText(place.adjusted(kLegendPadding, 0, -kLegendPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         LeftOutText(layout.legendLeftOut));
    }
}

}  // namespace

void PaintChart(QPainter& painter, const TChart& chart, DecimationCache& cache, QSize size, const QFont& font,
                const QPalette& palette, PointSelection selection)
{
    painter.setFont(font);
    // Without antialiasing, one-pixel lines at whole coordinates stay sharp and fill exactly the
    // pixels the layout counts on.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The palette decides this colour, which is how a picture gets a white or transparent
    // background.
    painter.fillRect(QRect(QPoint(0, 0), size), NativeColor(clBtnFace, palette));
    const ChartLayout layout = LayOutChart(chart, size, painter.fontMetrics());
    PaintTitle(painter, chart, layout, palette);
    PaintBackWall(painter, chart, layout, palette);
    PaintGrid(painter, layout);
    // Lines go over the wall's outline, so that one running along an extreme stays visible.
    PaintAxes(painter, layout, palette);
    PaintSeries(painter, chart, cache, layout, palette, selection);
    PaintLegend(painter, layout, palette);
}
