#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRect>

// The mark of the point pinned for the readout's differences: a square about the point in its
// series' colour, unlike the readout's ring. Pixel coordinates of the chart.
QRect PinnedMarkRect(QPointF at);
void PaintPinnedMark(QPainter& painter, QPointF at, const QColor& color);
