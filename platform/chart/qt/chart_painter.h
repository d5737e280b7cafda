#pragma once

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QSize>

#include "chart.h"
#include "decimation_cache.h"

// How a series' points become a line: decimated per pixel column (what the chart draws), or
// every point joined (the reference the decimation must match, and the measure of its gain).
enum class PointSelection { Decimated, EveryPoint };

// Draws the whole chart into a painter whose device is size pixels large, origin at the top left.
// The chart is only read; the decimated lines come from cache, which keeps them for the next
// repaint.
void PaintChart(QPainter& painter, const TChart& chart, DecimationCache& cache, QSize size, const QFont& font,
                const QPalette& palette, PointSelection selection = PointSelection::Decimated);
