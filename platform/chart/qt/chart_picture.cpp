#include "chart_picture.h"

#include <QBuffer>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <new>

#include "chart_painter.h"
#include "chart_view_access.h"
#include "native_color.h"
#include "svg_for_renderers.h"

namespace {

// Pixels per inch of every picture: a font is as many pixels high in a picture as on a
// screen of that size.
constexpr int kPictureDpi = 96;

// The widget's font as a picture at 96 pixels per inch draws it: as many pixels high as on the
// screen, and named by the family that the font system actually found for it, which a picture's
// reader can find too.
QFont PictureFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setFamily(QFontInfo(font).family());
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * widget.logicalDpiY() / kPictureDpi);
    return font;
}

// The chart paints its background in the colour of buttons, as the window's face.
QPalette PicturePalette(const QWidget& widget, PictureBackground background)
{
    QPalette palette = widget.palette();
    if (background == PictureBackground::White)
        palette.setColor(QPalette::Button, Qt::white);
    else if (background == PictureBackground::Transparent)
        palette.setColor(QPalette::Button, Qt::transparent);
    return palette;
}

// Draws the chart onto a device of the picture's size. The device's own pixel ratio scales an
// image; a vector picture's painter is scaled here.
void PaintPicture(TChart& chart, const QWidget& widget, const PictureOptions& options, QPaintDevice& device)
{
    chart.Prepare();
    const QPalette palette = PicturePalette(widget, options.background);
    QPainter painter(&device);
    const double scale = PictureScale(widget.size(), options.size);
    if (device.devicePixelRatioF() == 1 && scale != 1) {
        // The chart's own pixels may not fill the last picture pixels of a fractional scale.
        painter.fillRect(QRect(QPoint(0, 0), options.size), palette.color(QPalette::Button));
        painter.scale(scale, scale);
    }
    PaintChart(painter, chart, ChartViewAccess::decimated(chart), PictureLayoutSize(widget.size(), options.size),
               PictureFont(widget), palette);
}

QByteArray SvgPicture(TChart& chart, const QWidget& widget, const PictureOptions& options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(options.size);
        svg.setViewBox(QRect(QPoint(0, 0), options.size));
        svg.setResolution(kPictureDpi);
        svg.setTitle(QString::fromStdString(chart.Title()));
        PaintPicture(chart, widget, options, svg);
    }
    return SvgForRenderers(bytes, options.size, QFontInfo(PictureFont(widget)).family());
}

// One page of the picture's size at 96 pixels per inch, without margins.
QByteArray PdfPicture(TChart& chart, const QWidget& widget, const PictureOptions& options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPictureDpi);
        const QSizeF inches = QSizeF(options.size) / kPictureDpi;
        pdf.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch), QPageLayout::Portrait, {}));
        pdf.setTitle(QString::fromStdString(chart.Title()));
        PaintPicture(chart, widget, options, pdf);
    }
    return bytes;
}

}  // namespace

double PictureScale(QSize chartSize, QSize pictureSize)
{
    if (chartSize.isEmpty())
        return 1;
    return std::max(1.0, std::min(double(pictureSize.width()) / chartSize.width(),
                                  double(pictureSize.height()) / chartSize.height()));
}

QSize PictureLayoutSize(QSize chartSize, QSize pictureSize)
{
    const double scale = PictureScale(chartSize, pictureSize);
    // The side that decided the scale comes out as the chart's own, not a pixel short of it.
    return {std::max(1, int(std::floor(pictureSize.width() / scale + 1e-9))),
            std::max(1, int(std::floor(pictureSize.height() / scale + 1e-9)))};
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage ChartImage(TChart& chart, const QWidget& widget, const PictureOptions& options)
{
    const bool transparent = options.background == PictureBackground::Transparent;
    QImage image(options.size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    const QPalette palette = PicturePalette(widget, options.background);
    image.fill(transparent ? QColor(Qt::transparent) : palette.color(QPalette::Button));
    image.setDevicePixelRatio(PictureScale(widget.size(), options.size));
    PaintPicture(chart, widget, options, image);
    image.setDevicePixelRatio(1);
    return image;
}

QByteArray ChartPicture(TChart& chart, const QWidget& widget, PictureFormat format, const PictureOptions& options)
{
    switch (format) {
    case PictureFormat::Png:
        return PngBytes(ChartImage(chart, widget, options));
    case PictureFormat::Svg:
        return SvgPicture(chart, widget, options);
    case PictureFormat::Pdf:
        return PdfPicture(chart, widget, options);
    }
    return {};
}
