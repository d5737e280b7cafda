#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QWidget;
class TChart;

// The kinds of file the chart's picture is saved as.
enum class PictureFormat { Png, Svg, Pdf };

// What lies behind the chart in a picture: the window's colour, as on the screen, white, or
// nothing at all.
enum class PictureBackground { AsOnScreen, White, Transparent };

// The picture the user asked for: its size in pixels and its background.
struct PictureOptions {
    QSize size;
    PictureBackground background = PictureBackground::AsOnScreen;
    friend bool operator==(const PictureOptions&, const PictureOptions&) = default;
};

// Picture pixels to a chart pixel: a picture is the chart as a screen of the picture's size would
// show it at this scale, the largest at which the chart's size on screen fits the picture, and at
// least 1, so that a small picture is laid out at its own size with the screen's text.
double PictureScale(QSize chartSize, QSize pictureSize);
// The chart's size in its own pixels in a picture of that size.
QSize PictureLayoutSize(QSize chartSize, QSize pictureSize);
// An image as the bytes of a PNG file.
QByteArray PngBytes(const QImage& image);
// The chart's current view drawn afresh at the picture's size, by the painter that draws the
// screen, with the widget's font and palette: no readout, no focus frame. What a PNG file holds
// and what is copied.
QImage ChartImage(TChart& chart, const QWidget& widget, const PictureOptions& options);
// The file's bytes of that picture: SVG and PDF hold the same drawing as vector pictures of the
// same size at 96 pixels per inch, texts as text and each series as the line the image draws, so
// that their size follows the picture's width, not the points.
QByteArray ChartPicture(TChart& chart, const QWidget& widget, PictureFormat format, const PictureOptions& options);
