#pragma once

#include <QPainter>
#include <QRectF>

#include <vector>

#include "decimate.h"

// Draws the polyline, cutting segments that reach beyond guard (a rectangle well around the
// visible area) to it first, so that points far outside a zoomed view never reach the
// rasteriser at coordinates it cannot hold.
void DrawClippedPolyline(QPainter& painter, const std::vector<PixelPoint>& points, const QRectF& guard);
