#pragma once

#include <QImage>
#include <QRect>

#include "graphics.h"

// The pixel value a colour is drawn with.
inline QRgb Rgb(TColor colour)
{
    return qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// The pixels of exactly one colour in an area of an image, the whole image by default.
inline int CountPixels(const QImage& image, QRgb colour, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}
