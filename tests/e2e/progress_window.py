"""The program started on one core and read through accessibility during its long loads.

On one core (taskset) a load of a few hundred megabytes to 2 GB lasts seconds on any machine, and
the progress dialog stays open long enough for a test to act. The waits are generous guards for
slow builds (sanitizers), never measurements.
"""

import contextlib
import os
import unittest

import accessibility
import harness
from harness import wait_for

TITLE = "seriesplot"
PATIENCE = 120  # seconds: a guard for a slow build, far beyond what a load needs


class ProgressWindow(unittest.TestCase):
    """The program started on one core and read through accessibility during its loads."""

    def start(self):
        """Starts the program on one core; the returned stack, once closed, stops it again."""
        run = contextlib.ExitStack()
        self.addCleanup(run.close)
        self.reader = accessibility.Reader()
        one_core = min(os.sched_getaffinity(0))
        self.session = run.enter_context(harness.Session(
            harness.executable(), self.directory, env=accessibility.ENVIRONMENT,
            command=["taskset", "-c", str(one_core), harness.executable()]))
        self.window = self.session.main_window("Form1")
        self.reader.application()
        return run

    def start_load(self):
        self.session.choose(self.window, "alt+f", "l")

    def wait_for_progress_dialog(self):
        """The dialog, as (X window, accessible node), once it is open."""
        window, title = self.session.wait_for_dialog(timeout=PATIENCE)
        self.assertEqual(title, TITLE)
        return window, self.reader.wait_for_window("dialog", TITLE, timeout=PATIENCE)

    def find_in(self, dialog, role, name=None):
        return wait_for(lambda: accessibility.find(dialog, role, name), PATIENCE,
                        f"a {role} {name or ''} in the dialog")

    def wait_for_rise(self, bar):
        """Waits for the bar to show more than it does now."""
        before = accessibility.value(bar)
        wait_for(lambda: accessibility.value(bar) > before, PATIENCE, "the progress to rise")

    def enabled(self, caption):
        item = self.reader.menu_item(caption)
        self.assertIsNotNone(item, caption)
        return "enabled" in accessibility.states(item)

    def file_items(self):
        diagram = self.reader.menu_item("Diagram")
        if diagram is None:
            return []
        return [accessibility.name(node) for node in accessibility.descendants(diagram)
                if accessibility.role(node) == "menu item" and node is not diagram]

    def exit_by_menu(self):
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)
