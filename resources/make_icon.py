#!/usr/bin/python3
"""Draws seriesplot's icon: a small line chart, 40x40 pixels in a 16-colour palette."""

import sys

from PIL import Image, ImageDraw

SIZE = 40
PAPER = (255, 255, 255)
FRAME = (0, 0, 128)
GRID = (192, 192, 192)
LINES = [
    ((255, 0, 0), [(5, 30), (12, 22), (19, 25), (26, 13), (34, 8)]),
    ((0, 128, 0), [(5, 24), (12, 28), (19, 18), (26, 20), (34, 15)]),
]


def draw() -> Image.Image:
    image = Image.new("RGB", (SIZE, SIZE), (0, 0, 0))
    pen = ImageDraw.Draw(image)
    pen.rectangle([1, 1, SIZE - 2, SIZE - 2], fill=PAPER, outline=FRAME)
    for y in (10, 18, 26):
        pen.line([(4, y), (SIZE - 5, y)], fill=GRID)
    pen.line([(4, 4), (4, SIZE - 5), (SIZE - 5, SIZE - 5)], fill=FRAME, width=1)
    for colour, points in LINES:
        pen.line(points, fill=colour, width=2)
    # Fully transparent corners make the square read as a rounded tile on any desktop.
    icon = image.convert("RGBA")
    for x, y in ((0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)):
        icon.putpixel((x, y), (0, 0, 0, 0))
    return icon.quantize(colors=16)


if __name__ == "__main__":
    draw().save(sys.argv[1] if len(sys.argv) > 1 else "seriesplot.png", optimize=True)
