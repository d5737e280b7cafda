#pragma once

#include <QPainter>
#include <QRectF>

#include <vector>

#include "decimate.h"

// Draws the segments, cutting those that reach beyond guard (a rectangle well around the visible
// area) to it first, so that points far outside a zoomed view never reach the rasteriser at
// coordinates it cannot hold.
void DrawClippedSegments(QPainter& painter, const std::vector<PixelSegment>& segments, const QRectF& guard);
// The same for the segments that join the points in turn.
void DrawClippedPolyline(QPainter& painter, const std::vector<PixelPoint>& points, const QRectF& guard);
