/*
 * Turns a TColor into a QColor, taking two system colours from a palette and splitting the others
 * into red, green and blue.
 */
#include "native_color.h"

#include <QApplication>
#include <cassert>

QColor NativeColor(TColor color, const QPalette& palette)
{
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    default:
        // With assertions on, a value with bits set in its top byte stops here unless it is one of
        // the two cases above.
        assert((color & 0xFF000000) == 0 && "NativeColor: a special colour has no pixel value");
        return QColor(RedOf(color), GreenOf(color), BlueOf(color));
    }
}

QColor NativeColor(TColor color)
{
    return NativeColor(color, QApplication::palette());
}
