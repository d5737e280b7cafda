#pragma once

#include <QImage>
#include <QSize>

#include "chart_painter.h"

class QWidget;
class TChart;

// The chart's widget, created on demand (without a parent, at the chart's size, when the chart
// is not on a form), so that tests can grab it offscreen.
QWidget* NativeWidget(TChart& chart);

// The chart drawn into an image of the given size, in logical pixels, with the application's font
// and palette; at a device pixel ratio other than 1 the image holds that many device pixels per
// logical one.
QImage RenderChart(TChart& chart, QSize size, PointSelection selection = PointSelection::Decimated,
                   double devicePixelRatio = 1);
