/*
 * Scans the palette in order, so with clRed and clYellow taken it yields clGreen.
 */
#include "palette.h"

#include <algorithm>

TColor FirstFreePaletteColor(std::span<const TColor> taken)
{
    for (TColor color : ChartPalette)
        if (std::find(taken.begin(), taken.end(), color) == taken.end())
            return color;
    return clRed;
}
