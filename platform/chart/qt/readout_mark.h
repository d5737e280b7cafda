#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QString>

// The readout as drawn over the chart: a ring about the point in its series' colour, outlined in
// black or white as it is light or dark, and a label beside it. Pixel coordinates of the chart.
struct ReadoutMark {
    QPointF at;
    QColor color;
    QString text;
    friend bool operator==(const ReadoutMark&, const ReadoutMark&) = default;
};

// The label's place: above and to the right of the point, on the other side of it where that
// would leave bounds, and moved inside bounds where neither side fits.
QRect ReadoutLabelRect(const ReadoutMark& mark, const QFontMetrics& metrics, const QRect& bounds);
// Everything the mark paints, ring and label.
QRect ReadoutMarkRect(const ReadoutMark& mark, const QFontMetrics& metrics, const QRect& bounds);
void PaintReadoutMark(QPainter& painter, const ReadoutMark& mark, const QRect& bounds, const QPalette& palette);
