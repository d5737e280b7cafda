#!/bin/sh
# Renders the icon's SVG into the PNG sizes that icon themes and the window use. The PNGs are
# committed, so that building needs no SVG tool; run this after changing seriesplot.svg.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "seriesplot-$size.png" seriesplot.svg
done
