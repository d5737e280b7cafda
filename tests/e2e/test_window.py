#!/usr/bin/python3
"""The main window seen from outside: its place, its File menu, and the ways it ends."""

import unittest

import harness
from harness import Rect, ink_rows, luminance, wait_for


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.session = harness.Session(harness.executable())
        self.session.__enter__()
        self.addCleanup(self.session.close)
        self.window = self.session.main_window("Form1")

    def open_file_menu_by_keyboard(self):
        self.session.focus(self.window)
        self.session.key("alt+f")
        return self.session.wait_for_popup()

    def file_menu_rows(self, popup):
        """The three text lines of the open File menu, as screen rectangles."""
        area = self.session.geometry(popup)
        rows = ink_rows(self.session.screenshot(area), margin=2)
        self.assertEqual(len(rows), 3, f"File menu lines {rows}")
        return [Rect(area.x, area.y + top, area.width, bottom - top) for top, bottom in rows]

    def assert_ends_cleanly(self):
        self.assertEqual(self.session.wait_exit(), 0)

    def test_window_appears_at_its_layout_place(self):
        self.assertEqual(self.session.geometry(self.window), Rect(318, 158, 687, 399))
        self.assertEqual(self.session.dialogs(), [])

    def test_alt_f_opens_file_with_free_all_series_greyed(self):
        popup = self.open_file_menu_by_keyboard()
        load, free_all, exit_ = self.file_menu_rows(popup)
        darkest = {name: min(luminance(p) for p in self.session.screenshot(row).getdata())
                   for name, row in (("Free All Series", free_all), ("Exit", exit_))}
        # Enabled text is drawn near black, greyed text well above it.
        self.assertLess(darkest["Exit"], 80, darkest)
        self.assertGreater(darkest["Free All Series"], 110, darkest)
        self.assertTrue(self.session.running())

    def test_exit_chosen_with_the_mouse_ends_the_program(self):
        area = self.session.geometry(self.window)
        self.session.click(area.x + 20, area.y + 10)
        popup = self.session.wait_for_popup()
        exit_row = self.file_menu_rows(popup)[2]
        self.session.click(*exit_row.centre)
        self.assert_ends_cleanly()

    def test_exit_chosen_by_its_accelerator_ends_the_program(self):
        self.open_file_menu_by_keyboard()
        self.session.key("e")
        self.assert_ends_cleanly()

    def test_closing_through_the_window_system_ends_without_a_question(self):
        self.session.close_window(self.window)
        wait_for(lambda: not self.session.running() or self.session.dialogs(),
                 what="the program to end")
        self.assertEqual(self.session.dialogs() if self.session.running() else [], [])
        self.assert_ends_cleanly()


if __name__ == "__main__":
    harness.main()
