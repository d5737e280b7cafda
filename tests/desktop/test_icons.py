#!/usr/bin/python3
"""The committed icon pictures: one PNG per size the build installs, each as large as its name says.

Usage: test_icons.py ICON_DIRECTORY SIZE...
"""

import os
import re
import struct
import sys
import unittest

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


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


if __name__ == "__main__":
    Icons.directory = sys.argv[1]
    Icons.sizes = [int(size) for size in sys.argv[2:]]
    unittest.main(argv=sys.argv[:1], verbosity=2)
