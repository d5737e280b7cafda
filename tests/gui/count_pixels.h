#pragma once

#include <QImage>
#include <QRect>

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
