#pragma once

#include <QByteArray>
#include <QImage>

class QPaintDevice;
class QWidget;
class TChart;

// The kinds of file the chart's picture is saved as.
enum class PictureFormat { Png, Svg, Pdf };

// The chart as its widget shows it now, pixel for pixel (device pixels, at the screen's ratio).
QImage ScreenPicture(QWidget& widget);
// An image as the bytes of a PNG file.
QByteArray PngBytes(const QImage& image);
// The chart's current view drawn onto device, which is the widget's size in logical pixels, by
// the painter that draws the screen, with the widget's font and palette.
void PaintChartView(TChart& chart, const QWidget& widget, QPaintDevice& device);
// The file's bytes of the chart as its widget shows it: PNG the pixels of the screen; SVG and
// PDF the same view as vector pictures of the widget's size, texts as text and each series as
// the line drawn on the screen, so that their size follows the widget's width, not the points.
QByteArray ChartPicture(TChart& chart, QWidget& widget, PictureFormat format);
