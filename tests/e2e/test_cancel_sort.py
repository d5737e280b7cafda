#!/usr/bin/python3
"""Cancel during the read of a file out of X order, seen from outside: the points read stay on
the chart, in order, after a sort that the progress dialog shows with nothing left to cancel."""

import os
import tempfile

from gi.repository import Atspi

import accessibility
from harness import wait_for
from progress_window import PATIENCE, TITLE, ProgressWindow


class CancelOutOfOrder(ProgressWindow):
    """Esc during the read of one file out of X order (its X rises, then starts again): what was
    read stays on the chart, sorted in a step that the dialog shows, and no box follows."""

    BLOCKS = 60  # of a million lines: 9.6e8 bytes of points, read for seconds on one core

    @classmethod
    def setUpClass(cls):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-out-of-order-")
        cls.addClassCleanup(directory.cleanup)
        cls.directory = directory.name
        block = "".join(f"{x} {x % 97}\n" for x in range(1_000_000))
        with open(os.path.join(cls.directory, "s01.dat"), "w") as out:
            for _ in range(cls.BLOCKS):
                out.write(block)

    def test_escape_keeps_what_was_read_in_order_and_shows_the_sort(self):
        self.start()
        self.start_load()
        window, dialog = self.wait_for_progress_dialog()
        bar = self.find_in(dialog, "progress bar")
        half = Atspi.Value.get_maximum_value(bar) / 2
        wait_for(lambda: accessibility.value(bar) >= half, PATIENCE, "half the file read")
        self.session.focus(window)
        self.session.key("Escape")
        self.find_in(self.reader.wait_for_window("dialog", TITLE, timeout=PATIENCE), "label",
                     "Sorting s01.dat")
        self.session.wait_for_no_dialog(timeout=PATIENCE)
        self.assertEqual(self.session.dialogs(), [], "a box followed the cancel")
        self.session.wait_for_lines(self.window, ((255, 0, 0),), "the points read drawn")
        self.assertEqual(self.file_items(), ["s01.dat"])
        self.assertTrue(self.enabled("Load Series"))
        self.exit_by_menu()


if __name__ == "__main__":
    accessibility.main()
