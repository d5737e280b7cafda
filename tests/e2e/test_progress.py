#!/usr/bin/python3
"""Long loads seen from outside: the progress dialog, Cancel, and closing the window meanwhile.

The program runs on one core, so that a load of about 2 GB (one file's bytes under twelve names)
lasts seconds on any machine and the dialog stays open long enough for the test to act. The
dialog is read through accessibility.
"""

import time

import accessibility
from big_series import BIG_SERIES_NAMES, big_series
from harness import wait_for
from progress_window import PATIENCE, TITLE, ProgressWindow

FILES = BIG_SERIES_NAMES
# Seconds within which the program answers what a screen reader asks of its dialog during a load:
# the bar's value, the label's text, and the Cancel button found among the dialog's nodes, a
# question for each node on the way.
ANSWER_TIME = 0.5


class LongLoad(ProgressWindow):
    @classmethod
    def setUpClass(cls):
        cls.directory = big_series(cls)

    def test_the_dialog_names_the_file_and_its_bar_rises_while_the_window_takes_no_clicks(self):
        self.start()
        self.start_load()
        _, dialog = self.wait_for_progress_dialog()
        label = self.find_in(dialog, "label")
        self.assertIn(accessibility.name(label), [f"Reading {name}" for name in FILES])
        self.find_in(dialog, "push button", "Cancel")
        bar = self.find_in(dialog, "progress bar")
        self.wait_for_rise(bar)

        area = self.session.geometry(self.window)
        self.session.click(area.x + 20, area.y + 10)
        self.wait_for_rise(bar)
        self.wait_for_rise(bar)
        self.assertEqual(self.session.popups(), [], "a click reached the menu bar")

        self.session.wait_for_no_dialog(timeout=10 * PATIENCE)
        self.assertEqual(self.file_items(), list(FILES))
        self.assertFalse(self.enabled("Load Series"))
        self.assertTrue(self.enabled("Free All Series"))
        self.exit_by_menu()

    def test_cancel_and_escape_stop_the_load_where_it_stands(self):
        def click_cancel(window, dialog):
            button = self.find_in(dialog, "push button", "Cancel")
            x, y, width, height = accessibility.extents(button)
            self.session.click(x + width // 2, y + height // 2)

        def press_escape(window, dialog):
            self.session.focus(window)
            self.session.key("Escape")

        for name, cancel in (("Cancel", click_cancel), ("Esc", press_escape)):
            with self.subTest(name), self.start():
                self.start_load()
                window, dialog = self.wait_for_progress_dialog()
                self.wait_for_rise(self.find_in(dialog, "progress bar"))
                cancel(window, dialog)
                self.session.wait_for_no_dialog(timeout=PATIENCE)
                self.assertEqual(self.session.dialogs(), [], "a box followed the cancel")

                begun = self.file_items()
                self.assertGreaterEqual(len(begun), 1)
                self.assertLess(len(begun), len(FILES), "the load ran to its end")
                self.assertEqual(begun, list(FILES[:len(begun)]))
                self.assertTrue(self.enabled("Load Series"))
                self.assertFalse(self.enabled("Free All Series"))
                self.exit_by_menu()

    def test_a_screen_reader_reads_the_dialog_and_presses_cancel_during_the_load(self):
        self.start()
        self.start_load()
        _, dialog = self.wait_for_progress_dialog()
        bar = self.find_in(dialog, "progress bar")
        label = self.find_in(dialog, "label")
        button = self.find_in(dialog, "push button", "Cancel")
        slowest, values = 0.0, []
        # A dozen questions, a little apart: the load, on one core, ends about a second after
        # the dialog opens on this kind of machine, and the Cancel pressed after them must find
        # it still running.
        for _ in range(12):
            started = time.monotonic()
            values.append(accessibility.value(bar))
            self.assertIn(accessibility.name(label), [f"Reading {name}" for name in FILES])
            self.assertIsNotNone(accessibility.find(dialog, "push button", "Cancel"))
            slowest = max(slowest, time.monotonic() - started)
            time.sleep(0.02)
        self.assertLess(slowest, ANSWER_TIME, "a question to the dialog waited for the load")
        self.assertGreater(values[-1], values[0], "the bar read stood still")

        accessibility.press(button)
        self.session.wait_for_no_dialog(timeout=PATIENCE)
        begun = self.file_items()
        self.assertGreaterEqual(len(begun), 1)
        self.assertLess(len(begun), len(FILES), "the load ran to its end")
        self.assertTrue(self.enabled("Load Series"))
        self.exit_by_menu()

    def test_closing_the_window_during_a_load_ends_the_program(self):
        for dialog_open in (False, True):
            with self.subTest(dialog_open=dialog_open), self.start():
                self.start_load()
                if dialog_open:
                    self.wait_for_progress_dialog()
                self.session.close_window(self.window)
                self.assertEqual(self.session.wait_exit(timeout=PATIENCE), 0)


if __name__ == "__main__":
    accessibility.main()
