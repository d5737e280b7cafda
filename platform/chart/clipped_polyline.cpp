#include "clipped_polyline.h"

#include <QLineF>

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

// The segments go to the rasteriser as separate lines rather than one polyline: each then
// lights its own pixels, both ends included, whatever its neighbours are, which is what makes
// a decimated line match the full one pixel for pixel.
void DrawClippedPolyline(QPainter& painter, const std::vector<PixelPoint>& points, const QRectF& guard)
{
    if (points.size() == 1) {
        if (Inside(guard, points[0]))
            painter.drawPoint(QPointF(points[0].x, points[0].y));
        return;
    }
    std::vector<QLineF> lines;
    lines.reserve(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PixelPoint& a = points[i - 1];
        const PixelPoint& b = points[i];
        if (Inside(guard, a) && Inside(guard, b))
            lines.emplace_back(a.x, a.y, b.x, b.y);
        else if (const auto part = Clip(guard, a, b))
            lines.push_back(*part);
    }
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}
