#include "readout_mark.h"

#include <algorithm>
#include <cmath>

#include "line_pen.h"

namespace {

constexpr int kRingRadius = 4;
// Between the point and the label's nearest corner, on either axis.
constexpr int kLabelOffset = 7;
constexpr int kLabelPadding = 3;

QPoint Pixel(QPointF at)
{
    return {static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y()))};
}

enum class Side { After, Before };

// The label's start on one axis: on the preferred side of the point when it fits there, else on
// the other side when it fits there, else as far in as bounds allow.
int Place(int at, int size, int low, int high, Side preferred)
{
    // With at 100 and size 40, after covers 107 to 146 and before 54 to 93, each 7 pixels from the
    // point.
    const int after = at + kLabelOffset;
    const int before = at - kLabelOffset - size + 1;
    const bool afterFits = after + size - 1 <= high;
    const bool beforeFits = before >= low;
    if (afterFits && (preferred == Side::After || !beforeFits))
        return after;
    if (beforeFits)
        return before;
    // Centred on the point, then held within high and lastly low, so a label larger than the
    // bounds starts at low.
    return std::max(low, std::min(at - size / 2, high - size + 1));
}

// Black about a light ring, white about a dark one, so that the ring shows on a band of its own
// series' colour.
QColor OutlineOf(const QColor& ring)
{
    const double lightness = 0.299 * ring.redF() + 0.587 * ring.greenF() + 0.114 * ring.blueF();
    return lightness > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

QRect ReadoutLabelRect(const ReadoutMark& mark, const QFontMetrics& metrics, const QRect& bounds)
{
    const QPoint at = Pixel(mark.at);
    const int width = metrics.horizontalAdvance(mark.text) + 2 * kLabelPadding;
    const int height = metrics.height() + 2 * kLabelPadding;
    return {Place(at.x(), width, bounds.left(), bounds.right(), Side::After),
            Place(at.y(), height, bounds.top(), bounds.bottom(), Side::Before), width, height};
}

QRect ReadoutMarkRect(const ReadoutMark& mark, const QFontMetrics& metrics, const QRect& bounds)
{
    const QPoint at = Pixel(mark.at);
    // The outline's ring, one pixel beyond the ring, and a pixel for rounding on either side.
    const QRect ring(at - QPoint(kRingRadius + 2, kRingRadius + 2), QSize(2 * kRingRadius + 5, 2 * kRingRadius + 5));
    return ring.united(ReadoutLabelRect(mark, metrics, bounds));
}

void PaintReadoutMark(QPainter& painter, const ReadoutMark& mark, const QRect& bounds, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect label = ReadoutLabelRect(mark, painter.fontMetrics(), bounds);
    painter.fillRect(label, palette.color(QPalette::ToolTipBase));
    {
        LineScope lines(painter);
        lines.setColor(OutlineOf(mark.color));
        painter.drawEllipse(Pixel(mark.at), kRingRadius - 1, kRingRadius - 1);
        painter.drawEllipse(Pixel(mark.at), kRingRadius + 1, kRingRadius + 1);
        lines.setColor(mark.color);
        painter.drawEllipse(Pixel(mark.at), kRingRadius, kRingRadius);
        lines.setColor(palette.color(QPalette::ToolTipText));
        painter.drawRect(label.adjusted(0, 0, -1, -1));
    }
    painter.setPen(palette.color(QPalette::ToolTipText));
    painter.drawText(label, Qt::AlignCenter, mark.text);
    painter.restore();
}
