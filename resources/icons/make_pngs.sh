#!/bin/sh
# Renders the icon into the PNG sizes that icon themes and the window use. The PNGs are committed,
# so that building needs no SVG tool; run this after changing an SVG. seriesplot.svg is the icon
# at any size; the 16, 22, 24, 32 and 48 pixel sizes have drawings of their own, pixel by pixel on
# their grid (seriesplot-16.svg and so on), since the big one scaled down blurs into a smear there.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    source=seriesplot.svg
    [ -f "seriesplot-$size.svg" ] && source="seriesplot-$size.svg"
    rsvg-convert --width "$size" --height "$size" --output "seriesplot-$size.png" "$source"
done
