#include "pinned_mark.h"

#include <cmath>

#include "line_pen.h"

namespace {

constexpr int kHalfSide = 5;

QPoint Pixel(QPointF at)
{
    return {static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y()))};
}

}  // namespace

QRect PinnedMarkRect(QPointF at)
{
    return {Pixel(at) - QPoint(kHalfSide, kHalfSide), QSize(2 * kHalfSide + 1, 2 * kHalfSide + 1)};
}

// Two squares, one inside the other, so that the mark shows on the line it sits on.
void PaintPinnedMark(QPainter& painter, QPointF at, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    {
        LineScope lines(painter);
        lines.setColor(color);
        const QRect outer = PinnedMarkRect(at);
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
        painter.drawRect(outer.adjusted(2, 2, -3, -3));
    }
    painter.restore();
}
