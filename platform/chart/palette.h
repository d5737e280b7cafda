#pragma once

#include <array>
#include <span>

#include "graphics.h"

// The colours a chart gives its series, in order.
inline constexpr std::array<TColor, 16> ChartPalette = {
    clRed,  clGreen, clYellow, clBlue,   clWhite,  clGray,   clFuchsia, clTeal,
    clNavy, clMaroon, clLime,  clOlive, clPurple, clSilver, clAqua,    clBlack,
};

// The first palette colour that none of the taken colours is; clRed when every one is taken.
TColor FirstFreePaletteColor(std::span<const TColor> taken);
