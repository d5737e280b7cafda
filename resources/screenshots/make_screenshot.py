#!/usr/bin/python3
"""Takes the software centres' screenshot: the program on a private X server at the 120 dpi its
layout was designed for, the sample files loaded, its window saved as main-window.png beside
this script.

Usage: make_screenshot.py EXECUTABLE   (a built seriesplot, e.g. build/seriesplot)
Needs what the end-to-end tests need (Xvfb, xdotool, python3-xlib, python3-pil).
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

import harness  # noqa: E402

LINE_COLOURS = [(255, 0, 0), (0, 128, 0), (255, 255, 0)]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory(prefix="seriesplot-screenshot-") as folder:
        for name in sorted(os.listdir(os.path.join(SOURCE, "examples"))):
            shutil.copy(os.path.join(SOURCE, "examples", name), folder)
        with harness.Session(os.path.abspath(sys.argv[1]), folder, dpi=120) as session:
            window = session.main_window("Form1")
            session.choose(window, "alt+f", "l")
            shot = session.wait_for_lines(window, LINE_COLOURS, "the three example series drawn")
            shot.save(os.path.join(HERE, "main-window.png"), optimize=True)


if __name__ == "__main__":
    main()
