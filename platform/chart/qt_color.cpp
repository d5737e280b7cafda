/*
 * Looks two system colours up in the palette and splits any other into red, green and blue.
 */
#include "qt_color.h"

QColor ToQColor(TColor color, const QPalette& palette)
{
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    default:
        return QColor(RedOf(color), GreenOf(color), BlueOf(color));
    }
}
