#include "clipped_polyline.h"

#include <QLineF>
#include <QPolygonF>

#include <optional>

namespace {

bool Inside(const QRectF& r, const PixelPoint& p)
{
    return p.x >= r.left() && p.x <= r.right() && p.y >= r.top() && p.y <= r.bottom();
}

// Liang-Barsky: the part of the segment a-b within r, if any.
std::optional<QLineF> Clip(const QRectF& r, const PixelPoint& a, const PixelPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0;
    double t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - r.left(), r.right() - a.x, a.y - r.top(), r.bottom() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return QLineF(a.x + t0 * dx, a.y + t0 * dy, a.x + t1 * dx, a.y + t1 * dy);
}

}  // namespace

void DrawClippedPolyline(QPainter& painter, const std::vector<PixelPoint>& points, const QRectF& guard)
{
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() > 1)
            painter.drawPolyline(run);
        else if (run.size() == 1)
            painter.drawPoint(run.front());
        run.clear();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PixelPoint& p = points[i];
        if (Inside(guard, p) && (i == 0 || Inside(guard, points[i - 1]))) {
            run.append(QPointF(p.x, p.y));
            continue;
        }
        flush();
        if (i > 0)
            if (const auto part = Clip(guard, points[i - 1], p))
                painter.drawLine(*part);
        if (Inside(guard, p))
            run.append(QPointF(p.x, p.y));
    }
    flush();
}
