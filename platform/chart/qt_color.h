#pragma once

#include <QColor>
#include <QPalette>

#include "graphics.h"

// The Qt colour of a TColor; the system colours come from palette.
QColor ToQColor(TColor color, const QPalette& palette);
