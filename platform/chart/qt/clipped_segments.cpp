#include "clipped_segments.h"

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
void DrawClippedSegments(QPainter& painter, const std::vector<PixelSegment>& segments, const QRectF& guard)
{
    std::vector<QLineF> lines;
    std::vector<QPointF> pixels;
    lines.reserve(segments.size());
    for (const auto& [a, b] : segments) {
        if (a.x == b.x && a.y == b.y) {
            if (Inside(guard, a))
                pixels.emplace_back(a.x, a.y);
        } else if (Inside(guard, a) && Inside(guard, b)) {
            lines.emplace_back(a.x, a.y, b.x, b.y);
        } else if (const auto part = Clip(guard, a, b)) {
            lines.push_back(*part);
        }
    }
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

void DrawClippedPolyline(QPainter& painter, const std::vector<PixelPoint>& points, const QRectF& guard)
{
    std::vector<PixelSegment> segments;
    if (points.size() == 1)
        segments.push_back({points[0], points[0]});
    for (std::size_t i = 1; i < points.size(); ++i)
        segments.push_back({points[i - 1], points[i]});
    DrawClippedSegments(painter, segments, guard);
}
