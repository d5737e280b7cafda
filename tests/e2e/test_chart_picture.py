#!/usr/bin/python3
"""The chart's picture taken out as a user does: the context menu, the clipboard, the save.

The clipboard is read with xclip as another application would read it; the error box's text
through accessibility, on a bus of the test's own.
"""

import io
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageChops

import accessibility
import harness
from harness import count_colour, ink_rows, wait_for

RED, GREEN = (255, 0, 0), (0, 128, 0)
SVG_TEXT = "{http://www.w3.org/2000/svg}text"


def write_series(directory, name, points):
    with open(os.path.join(directory, name), "w") as out:
        out.write("".join(f"{x} {y}\n" for x, y in points))


def find_image(haystack, needle):
    """Where needle lies within haystack pixel for pixel, as (x, y), or None. Candidates are
    where needle's most varied row matches: a row of plain background would match everywhere."""
    haystack, needle = haystack.convert("RGB"), needle.convert("RGB")
    key = max(range(needle.height),
              key=lambda y: len(set(needle.crop((0, y, needle.width, y + 1)).getdata())))
    row_bytes = needle.crop((0, key, needle.width, key + 1)).tobytes()
    for y in range(key, haystack.height - needle.height + key + 1):
        line = haystack.crop((0, y, haystack.width, y + 1)).tobytes()
        start = line.find(row_bytes)
        while start >= 0:
            if start % 3 == 0:
                box = (start // 3, y - key, start // 3 + needle.width, y - key + needle.height)
                if ImageChops.difference(haystack.crop(box), needle).getbbox() is None:
                    return box[:2]
            start = line.find(row_bytes, start + 1)
    return None


class ChartPicture(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-picture-")
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        write_series(self.directory, "s1.dat", [(x, x % 7) for x in range(200)])
        write_series(self.directory, "s2.dat", [(x, 10 - x % 5) for x in range(200)])
        self.reader = accessibility.Reader()

    def start(self, scale=1):
        """Starts the program, at a device pixel ratio of scale, and loads the two files."""
        self.session = harness.Session(harness.executable(), self.directory,
                                       screen=f"{1280 * scale}x{1024 * scale}x24",
                                       env={**accessibility.ENVIRONMENT, "QT_SCALE_FACTOR": str(scale)})
        self.session.__enter__()
        self.addCleanup(self.session.close)
        self.window = self.session.main_window("Form1")
        self.session.choose(self.window, "alt+f", "l")
        self.session.wait_for_lines(self.window, (RED, GREEN), "two lines")
        # A point well inside the chart, which fills most of the window.
        self.inside = self.session.geometry(self.window).centre
        self.clicks = 0

    def focus_chart(self):
        """Gives the chart the keyboard focus with a click that zooms nothing. Each click goes
        a pixel to the right of the last: xdotool waits long for a move to where the pointer is."""
        self.session.focus(self.window)
        self.clicks += 1
        self.session.click(self.inside[0] + self.clicks, self.inside[1])

    def clipboard(self, target):
        return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                              env={**os.environ, "DISPLAY": self.session.display_name},
                              capture_output=True, timeout=10, check=True).stdout

    def save_as(self, name):
        """Ctrl+S on the chart, the name typed into the file dialog, Enter."""
        self.focus_chart()
        self.session.key("ctrl+s")
        dialog, _ = self.session.wait_for_modal_dialog()
        self.session.focus(dialog)
        self.session.type_text(name)
        self.session.press_enter()

    def test_ctrl_c_puts_the_chart_as_shown_on_the_clipboard_as_png(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                self.start(scale)
                self.copy_and_compare()
                self.session.close()

    def copy_and_compare(self):
        self.focus_chart()
        self.session.key("ctrl+c")
        png = wait_for(lambda: self.clipboard_png(), what="a PNG on the clipboard")
        self.assertTrue(png.startswith(b"\x89PNG"))
        picture = Image.open(io.BytesIO(png))
        self.assertGreater(count_colour(picture, RED), 100)
        shot = self.session.window_shot(self.window)
        self.assertIsNotNone(find_image(shot, picture),
                             f"the clipboard's {picture.size} picture is not on the screen")

    def clipboard_png(self):
        try:
            if b"image/png" not in self.clipboard("TARGETS"):
                return None
            return self.clipboard("image/png")
        except subprocess.CalledProcessError:
            return None

    def test_the_picture_keys_work_right_after_load_series_without_a_click(self):
        self.start()
        self.session.focus(self.window)
        self.session.key("ctrl+c")
        png = wait_for(lambda: self.clipboard_png(), what="a PNG on the clipboard")
        self.assertGreater(count_colour(Image.open(io.BytesIO(png)), RED), 100)
        self.session.key("ctrl+s")
        self.session.wait_for_modal_dialog()
        dialog = self.reader.wait_for_window("dialog", "Save Picture As")
        names = {accessibility.name(node) for node in accessibility.descendants(dialog)}
        self.assertLessEqual({"Width", "Height", "Background:"}, names, "the picture's fields")
        # On Linux the toolkit names a combo box by its choice and labels it by its buddy.
        self.assertIsNotNone(accessibility.find(dialog, "combo box", "As on screen"))
        self.session.key("Escape")
        self.session.wait_for_no_dialog()

    def test_a_right_click_and_the_keys_open_the_menu_and_a_right_drag_scrolls(self):
        self.start()
        before = self.session.window_shot(self.window)
        self.session.click(*self.inside, button=3)
        menu = self.session.wait_for_popup()
        rows = ink_rows(self.session.screenshot(self.session.geometry(menu)), margin=2)
        self.assertEqual(len(rows), 7, "Copy Picture, Copy Value, Save Picture As..., Show All, a line, the two axes")
        self.session.key("Escape")
        self.session.wait_for_no_popup()
        self.assertEqual(ImageChops.difference(before, self.session.window_shot(self.window))
                         .getbbox(), None, "the click changed the chart")

        self.focus_chart()
        for key in ("Menu", "shift+F10"):
            self.session.key(key)
            self.session.wait_for_popup()
            self.session.key("Escape")
            self.session.wait_for_no_popup()

        x, y = self.inside
        self.session.drag(self.inside, (x - 80, y), button=3)
        wait_for(lambda: ImageChops.difference(before, self.session.window_shot(self.window))
                 .getbbox(), what="the chart to scroll")
        self.assertEqual(self.session.popups(), [])

    def test_the_picture_saved_as_png_is_the_screen_and_as_svg_and_pdf_holds_the_texts(self):
        self.start()
        svg = os.path.join(self.directory, "picture.svg")
        self.save_as("picture.svg")
        wait_for(lambda: os.path.exists(svg), what="the SVG file")
        texts = {element.text.strip() for element in ElementTree.parse(svg).iter(SVG_TEXT)}
        self.assertLessEqual({"TChart", "Series 0", "Series 1"}, texts)

        png = os.path.join(self.directory, "picture.png")
        self.save_as("picture")
        wait_for(lambda: os.path.exists(png), what="the PNG file of a name without an extension")
        self.session.wait_for_no_dialog()
        self.assertIsNotNone(find_image(self.session.window_shot(self.window), Image.open(png)),
                             "the saved PNG is not the chart on the screen")

        pdf = os.path.join(self.directory, "picture.pdf")
        self.save_as("picture.pdf")
        wait_for(lambda: os.path.exists(pdf), what="the PDF file")
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                              check=True).stdout
        for expected in ("TChart", "Series 0", "Series 1"):
            self.assertIn(expected, text)

    def test_a_save_that_fails_says_why_and_keeps_the_old_file(self):
        self.start()
        with open(os.path.join(self.directory, "s1.dat"), "rb") as old:
            before = old.read()
        self.save_as("s1.dat/picture.png")
        alert = self.reader.wait_for_window("alert", "seriesplot")
        target = os.path.join(self.directory, "s1.dat", "picture.png")
        self.assertIn(f"Cannot save {target}: Not a directory.", accessibility.texts(alert))
        box, _ = self.session.wait_for_modal_dialog()
        self.session.focus(box)
        self.session.press_enter()
        with open(os.path.join(self.directory, "s1.dat"), "rb") as old:
            self.assertEqual(old.read(), before)
        self.assertEqual(sorted(os.listdir(self.directory)), ["s1.dat", "s2.dat"])


if __name__ == "__main__":
    accessibility.main()
