#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <vector>

#include "decimate.h"

// The lines of many series drawn side by side: each thread draws a run of consecutive series
// into a transparent layer of the plot's size, and the layers are laid over the plot in the
// series' order. Cosmetic lines of opaque colours light whole device pixels in the colour of
// the last line to reach each, so the picture is the one drawing the series one after another
// makes, pixel for pixel.
//
// Draws and returns true where that holds and pays: a raster device at a ratio of 1, moved by
// whole pixels only; every colour opaque; and lines enough that the layers cost less than the
// drawing they share out. Returns false, drawing nothing, otherwise. segments[i] and colors[i]
// are the i-th series' lines, in pixel coordinates, and colour; guard is where they are clipped.
bool DrawSeriesInLayers(QPainter& painter, const std::vector<const std::vector<PixelSegment>*>& segments,
                        const std::vector<QColor>& colors, const QRect& plot, const QRectF& guard);
