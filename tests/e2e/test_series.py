#!/usr/bin/python3
"""Loading series as a user does: keyboard and mouse on the real program, colours on the screen."""

import os
import tempfile
import unittest

import harness
from harness import count_colour, wait_for

RED, GREEN, YELLOW = (255, 0, 0), (0, 128, 0), (255, 255, 0)


def write_series(directory, name, points):
    with open(os.path.join(directory, name), "w") as out:
        out.write("".join(f"{x} {y}\n" for x, y in points))


class LoadSeries(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-series-")
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        write_series(self.directory, "s1.dat", [(x, x % 7) for x in range(200)])
        write_series(self.directory, "s2.dat", [(x, 10 - x % 5) for x in range(200)])
        write_series(self.directory, "s3.dat", [(x, x / 20) for x in range(200)])
        self.session = harness.Session(harness.executable(), self.directory)
        self.session.__enter__()
        self.addCleanup(self.session.close)
        self.window = self.session.main_window("Form1")

    def colours(self):
        shot = self.session.window_shot(self.window)
        return {name: count_colour(shot, rgb)
                for name, rgb in (("red", RED), ("green", GREEN), ("yellow", YELLOW))}

    def wait_for_colours(self, what, predicate):
        return wait_for(lambda: predicate(self.colours()), what=what)

    def test_load_toggle_free_and_a_bad_file(self):
        self.session.choose(self.window, "alt+f", "l")
        self.wait_for_colours("three coloured lines",
                              lambda c: all(count > 100 for count in c.values()))

        self.session.choose(self.window, "alt+d", "2")
        self.wait_for_colours("the green line to go",
                              lambda c: c["green"] == 0 and c["red"] > 100 and c["yellow"] > 100)
        self.session.choose(self.window, "alt+d", "2")
        self.wait_for_colours("the green line to come back", lambda c: c["green"] > 100)

        self.session.choose(self.window, "alt+f", "f")
        self.wait_for_colours("an empty chart", lambda c: not any(c.values()))

        write_series(self.directory, "s2.dat", [(1, 2), (3, "x")])
        self.session.choose(self.window, "alt+f", "l", wait_closed=False)
        box, title = self.session.wait_for_dialog()
        self.assertEqual(title, "seriesplot")
        self.session.focus(box)
        self.session.press_enter()
        self.session.wait_for_no_dialog()
        self.wait_for_colours("the first file's line, kept", lambda c: c["red"] > 100)

        self.session.choose(self.window, "alt+f", "e")
        self.assertEqual(self.session.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
