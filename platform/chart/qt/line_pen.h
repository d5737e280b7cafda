#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>

#include "decimate.h"

// Lines one logical pixel wide at any device pixel ratio and at any scale of a picture. At a
// ratio of 1 Qt's cosmetic pen lights one pixel per step, as the chart has always been drawn. On
// a scaled screen, or a picture scaled up, a pen one logical pixel wide, its square ends
// included, with the drawing moved on by half a pixel, covers exactly the device pixels of the
// logical pixels a line passes, as a fill of them would: lines stay in line with the plot's and
// the legend's fills, and crisp. While a scope is open the painter draws lines; text and fills go
// outside it.
class LineScope {
public:
    explicit LineScope(QPainter& painter) : painter_(painter), pen_(PenFor(painter))
    {
        painter_.save();
        if (pen_ == LinePen::Wide)
            painter_.translate(0.5, 0.5);
    }
    ~LineScope() { painter_.restore(); }
    LineScope(const LineScope&) = delete;
    LineScope& operator=(const LineScope&) = delete;

    LinePen pen() const noexcept { return pen_; }
    void setColor(const QColor& color, Qt::PenStyle style = Qt::SolidLine)
    {
        QPen pen(color, pen_ == LinePen::Wide ? 1 : 0, style);
        pen.setCapStyle(Qt::SquareCap);
        painter_.setPen(pen);
    }

    // A picture larger than the screen's chart scales its painter instead of its pixels.
    static LinePen PenFor(const QPainter& painter)
    {
        const bool scaledDevice = painter.device() && painter.device()->devicePixelRatioF() != 1;
        return scaledDevice || painter.worldTransform().isScaling() ? LinePen::Wide : LinePen::Cosmetic;
    }

private:
    QPainter& painter_;
    LinePen pen_;
};
