#pragma once

#include <QColor>
#include <QPalette>

#include "graphics.h"

// The colour to paint for a TColor; system colours come from palette.
QColor NativeColor(TColor color, const QPalette& palette);
// The same, with the application's palette.
QColor NativeColor(TColor color);
