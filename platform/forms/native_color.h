#pragma once

#include <QColor>

#include "graphics.h"

// The colour to paint for a TColor; system colours come from the application's palette.
QColor NativeColor(TColor color);
