#include "chart_picture.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include "chart_painter.h"
#include "chart_view_access.h"

namespace {

// The picture's units are the widget's pixels.
QByteArray SvgPicture(TChart& chart, const QWidget& widget)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(widget.size());
    svg.setViewBox(QRect(QPoint(0, 0), widget.size()));
    // At the screen's dots per inch a font is as many pixels high in the picture as on the
    // screen, so that the texts take the room the layout gave them.
    svg.setResolution(widget.logicalDpiY());
    svg.setTitle(QString::fromStdString(chart.Title()));
    PaintChartView(chart, widget, svg);
    return bytes;
}

// One page the widget's size at the screen's dots per inch, without margins.
QByteArray PdfPicture(TChart& chart, const QWidget& widget)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        const int dpi = widget.logicalDpiY();
        pdf.setResolution(dpi);
        const QSizeF inches(double(widget.width()) / dpi, double(widget.height()) / dpi);
        pdf.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch), QPageLayout::Portrait, {}));
        pdf.setTitle(QString::fromStdString(chart.Title()));
        PaintChartView(chart, widget, pdf);
    }
    return bytes;
}

}  // namespace

QImage ScreenPicture(QWidget& widget)
{
    return widget.grab().toImage();
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void PaintChartView(TChart& chart, const QWidget& widget, QPaintDevice& device)
{
    chart.Prepare();
    QPainter painter(&device);
    PaintChart(painter, chart, ChartViewAccess::decimated(chart), widget.size(), widget.font(), widget.palette());
}

QByteArray ChartPicture(TChart& chart, QWidget& widget, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return PngBytes(ScreenPicture(widget));
    case PictureFormat::Svg:
        return SvgPicture(chart, widget);
    case PictureFormat::Pdf:
        return PdfPicture(chart, widget);
    }
    return {};
}
