#!/usr/bin/python3
"""The chart as an instrument: the readout under the pointer read as a screen reader reads it, the
chart's keys, the legend of many files and lines at a scaled screen."""

import os
import tempfile
import unittest

import accessibility
import harness
from harness import count_colour, wait_for

RED, YELLOW = (255, 0, 0), (255, 255, 0)
WHITE = (255, 255, 255)
LEGEND_SAMPLE = 20


def write_series(directory, name, text):
    with open(os.path.join(directory, name), "w") as out:
        out.write(text)


def leftmost(shot, rgb):
    """The leftmost pixel of a colour, as (x, y), or None."""
    width, height = shot.size
    pixels = shot.load()
    for x in range(width):
        for y in range(height):
            if pixels[x, y] == rgb:
                return x, y
    return None


def legend_samples(shot):
    """Runs of exactly a legend sample's length of one colour other than the legend's white,
    with the legend's white on either side: the samples the legend shows."""
    width, height = shot.size
    pixels = shot.load()
    samples = 0
    for y in range(height):
        x = 0
        while x < width:
            colour = pixels[x, y]
            end = x
            while end < width and pixels[end, y] == colour:
                end += 1
            if (end - x == LEGEND_SAMPLE and colour != WHITE and x > 0 and end < width
                    and pixels[x - 1, y] == WHITE and pixels[end, y] == WHITE):
                samples += 1
            x = end
    return samples


def vertical_run(shot, x, y, rgb):
    """How many pixels of a colour run up and down from (x, y) in its column."""
    pixels = shot.load()
    top = y
    while top > 0 and pixels[x, top - 1] == rgb:
        top -= 1
    bottom = y
    while bottom + 1 < shot.size[1] and pixels[x, bottom + 1] == rgb:
        bottom += 1
    return bottom - top + 1


class Instrument(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-readout-")
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        self.reader = accessibility.Reader()

    def start(self, screen="1280x1024x24", env=None):
        self.session = harness.Session(harness.executable(), self.directory, screen=screen,
                                       env={**accessibility.ENVIRONMENT, **(env or {})})
        self.session.__enter__()
        self.addCleanup(self.session.close)
        self.window = self.session.main_window("Form1")
        self.origin = self.session.geometry(self.window)

    def load(self, colours):
        self.session.choose(self.window, "alt+f", "l")
        return self.session.wait_for_lines(self.window, colours, "the lines drawn", least=3)

    def readout(self, prefix="Series"):
        """The chart's accessible name once it reads a point."""
        def look():
            for node in accessibility.descendants(self.reader.application()):
                text = accessibility.name(node)
                if text and text.startswith(prefix):
                    return text
            return None
        return wait_for(look, what=f"an accessible name starting {prefix!r}")

    def no_readout(self):
        def look():
            names = [accessibility.name(node) for node in accessibility.descendants(self.reader.application())]
            return not any(text and text.startswith("Series") for text in names)
        wait_for(look, what="no readout")

    def test_hovering_a_point_reads_its_series_x_and_y(self):
        write_series(self.directory, "s1.dat", "0.1 0.3\n0.2 -1.5e-7\n0.3 2\n")
        self.start()
        shot = self.load([RED])
        # The first point lies on the plot's left edge: the leftmost red pixel of the window.
        x, y = leftmost(shot, RED)
        self.session.move_mouse(self.origin.x + x + 2, self.origin.y + y + 1)
        self.assertEqual(self.readout(), "Series 0: X = 0.1; Y = 0.3")
        # A ring in the series' colour marks it.
        marked = self.session.window_shot(self.window)
        self.assertGreater(count_colour(marked, RED), count_colour(shot, RED) + 10)
        # Away from every point the chart reads nothing.
        self.session.move_mouse(self.origin.x + x + 60, self.origin.y + y - 60)
        self.no_readout()

    def test_the_keyboard_zooms_scrolls_shows_all_and_steps_the_readout(self):
        write_series(self.directory, "s1.dat", "".join(f"{x} {x % 7}\n" for x in range(50)))
        self.start()
        self.load([RED])
        self.session.move_mouse(self.origin.x + self.origin.width - 2, self.origin.y + 2)
        self.session.focus(self.window)
        unfocused = self.session.window_shot(self.window)
        # Tab puts the keyboard on the chart, which a frame shows.
        self.session.key("Tab")
        before = wait_for(lambda: (lambda shot: shot if shot != unfocused else None)(
            self.session.window_shot(self.window)), what="the focus frame")
        for key in ("plus", "Right", "Up", "minus", "Down", "Left"):
            self.session.key(key)
            wait_for(lambda: self.session.window_shot(self.window) != before, what=f"{key} to move the view")
            self.session.key("Home")
            wait_for(lambda: self.session.window_shot(self.window) == before, what="Home to show all again")
        self.session.key("shift+Right")
        self.assertEqual(self.readout(), "Series 0: X = 0; Y = 0")
        self.session.key("shift+Right", "shift+Right", "shift+Right")
        self.assertEqual(self.readout("Series 0: X = 3"), "Series 0: X = 3; Y = 3")
        self.session.key("shift+Left")
        self.assertEqual(self.readout("Series 0: X = 2"), "Series 0: X = 2; Y = 2")
        # F10 opens the first menu of the bar, as Alt+F does.
        self.session.key("F10")
        self.session.wait_for_popup()
        self.assertIn("showing", accessibility.states(self.reader.menu_item("Load Series")))
        self.session.key("Escape")
        self.session.wait_for_no_popup()

    def test_every_file_has_its_entry_in_the_legend(self):
        for files in (17, 40):
            for i in range(files):
                write_series(self.directory, f"s{100 + i}.dat", f"0 {i}\n1 {i + 60}\n")
            self.start()
            self.load([RED])
            # Repaints come during the load, so the legend grows until the last file is in. One
            # entry's sample is white, like the legend behind it.
            counts = []

            def complete():
                counts.append(legend_samples(self.session.window_shot(self.window)))
                return counts[-1] == files - 1
            try:
                wait_for(complete, what="every legend entry")
            except harness.HarnessError:
                self.fail(f"{counts[-1]} legend samples for {files} files")
            self.session.close()

    def test_lines_are_a_logical_pixel_wide_on_a_screen_scaled_twice(self):
        write_series(self.directory, "s1.dat", "0 1\n10 1\n")
        self.start(screen="2200x1400x24", env={"QT_SCALE_FACTOR": "2"})
        shot = self.load([RED])
        x, y = leftmost(shot, RED)
        middle = x + 100
        self.assertEqual(vertical_run(shot, middle, y, RED), 2)
        self.assertEqual(vertical_run(shot, middle, y + 1, RED), 2)


if __name__ == "__main__":
    accessibility.main()
