#!/usr/bin/python3
"""The committed icon pictures: one PNG per size the build installs, each as large as its name
says, each with the program's own line colours, the small ones drawn on their pixel grid.

Usage: test_icons.py ICON_DIRECTORY SIZE...
"""

import os
import re
import struct
import sys
import unittest

from PIL import Image

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# The first three colours the chart gives its series: the icon's lines.
LINE_COLOURS = {"red": (255, 0, 0), "green": (0, 128, 0), "yellow": (255, 255, 0)}
# Sizes drawn pixel by pixel, where a scaled-down picture would smear.
DRAWN_SIZES = (16, 22, 24, 32, 48)


def png_size(path):
    """Width and height from a PNG's header chunk."""
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


class Icons(unittest.TestCase):
    directory = None
    sizes = []

    def pictures(self):
        return {int(m.group(1)): name for name in os.listdir(self.directory)
                if (m := re.fullmatch(r"seriesplot-(\d+)\.png", name))}

    def test_each_size_installed_has_its_picture_and_no_other_is_left(self):
        self.assertEqual(sorted(self.pictures()), sorted(self.sizes))

    def test_each_picture_is_as_large_as_its_name_says(self):
        for size, name in self.pictures().items():
            with self.subTest(name):
                self.assertEqual(png_size(os.path.join(self.directory, name)), (size, size))

    def test_each_picture_draws_the_three_line_colours_unblended(self):
        for size, name in self.pictures().items():
            pixels = list(Image.open(os.path.join(self.directory, name)).convert("RGBA").getdata())
            for colour, rgb in LINE_COLOURS.items():
                with self.subTest(name, colour=colour):
                    self.assertGreaterEqual(pixels.count(rgb + (255,)), size // 3)

    def test_small_sizes_are_drawn_on_their_grid_not_scaled_down(self):
        # A picture scaled down blends its edges into dozens of in-between colours and partly
        # transparent pixels; one drawn for its grid has a handful of solid colours.
        for size in DRAWN_SIZES:
            with self.subTest(size=size):
                picture = Image.open(os.path.join(self.directory, f"seriesplot-{size}.png"))
                pixels = set(picture.convert("RGBA").getdata())
                self.assertLessEqual({alpha for *_, alpha in pixels}, {0, 255})
                self.assertLessEqual(len(pixels), 8)


if __name__ == "__main__":
    Icons.directory = sys.argv[1]
    Icons.sizes = [int(size) for size in sys.argv[2:]]
    unittest.main(argv=sys.argv[:1], verbosity=2)
