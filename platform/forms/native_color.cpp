/*
 * Looks system colours up in the palette at each call, so a changed palette shows at the next one.
 */
#include "native_color.h"

#include <QApplication>
#include <QPalette>
#include <cassert>

QColor NativeColor(TColor color)
{
    switch (color) {
    case clBtnFace:
        return QApplication::palette().color(QPalette::Button);
    case clWindowText:
        return QApplication::palette().color(QPalette::WindowText);
    default:
        // clTeeColor must be replaced before it gets here.
        assert((color & 0xFF000000) == 0 && "NativeColor: a special colour has no pixel value");
        return QColor(RedOf(color), GreenOf(color), BlueOf(color));
    }
}
