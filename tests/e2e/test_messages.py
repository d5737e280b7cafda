#!/usr/bin/python3
"""Message boxes seen from outside: what they say, read as a screen reader reads it.

The texts are read through accessibility, on a bus of the test's own.
"""

import os
import tempfile
import unittest

import accessibility
import harness

CONVERSION = "' is not a valid floating point value."


class LongMessage(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-messages-")
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        self.reader = accessibility.Reader()

    def start(self):
        self.session = harness.Session(harness.executable(), self.directory,
                                       env=accessibility.ENVIRONMENT)
        self.session.__enter__()
        self.addCleanup(self.session.close)
        self.window = self.session.main_window("Form1")

    def test_a_line_of_megabytes_is_named_shortened_and_the_box_closes(self):
        letters = "x" * (20 << 20)
        with open(os.path.join(self.directory, "s1.dat"), "w") as out:
            out.write(f"{letters} 1\n2 3\n")
        self.start()
        self.session.choose(self.window, "alt+f", "l", wait_closed=False)
        # No deadline of its own: the box used to take minutes, which the test's timeout catches.
        box, title = self.session.wait_for_modal_dialog(timeout=3600)
        self.assertEqual(title, "seriesplot")
        alert = self.reader.wait_for_window("alert", "seriesplot")
        text = max(accessibility.texts(alert), key=len)
        self.assertLess(len(text), 4000)
        self.assertTrue(text.startswith("'xxxx"), text[:40])
        self.assertTrue(text.endswith("xxxx" + CONVERSION), text[-60:])
        self.assertIn(f" ({len(letters) + len(CONVERSION) + 1} characters in all) ", text)

        self.session.focus(box)
        self.session.press_enter()
        self.session.wait_for_no_dialog(timeout=3600)
        # The program goes on: the load stopped part-way, so Load Series is offered again.
        load = self.reader.menu_item("Load Series")
        self.assertIn("enabled", accessibility.states(load))
        self.assertNotIn("enabled", accessibility.states(self.reader.menu_item("Free All Series")))
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)


if __name__ == "__main__":
    accessibility.main()
