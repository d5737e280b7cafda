#pragma once

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QSize>

#include "chart.h"

// How a series' points become a line: decimated per pixel column (what the chart draws), or
// every point joined (the reference the decimation must match, and the measure of its gain).
enum class PointSelection { Decimated, EveryPoint };

// Draws the whole chart into a painter whose device is size pixels large, origin at the top left.
void PaintChart(QPainter& painter, TChart& chart, QSize size, const QFont& font, const QPalette& palette,
                PointSelection selection = PointSelection::Decimated);
