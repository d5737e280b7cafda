#!/usr/bin/python3
"""The command line as a user in a terminal meets it: --help and --version answer and exit 0
without a display; their output failing to be written is an error; anything else needs a display,
and without one ends with status 1 and one line saying why.

Usage: test_command_line.py EXECUTABLE VERSION
"""

import os
import subprocess
import sys
import unittest


class CommandLine(unittest.TestCase):
    executable = None
    version = None

    def run_program(self, *arguments, stdout=subprocess.PIPE):
        # No display at all: an answer must come before the program would open its window.
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        return subprocess.run([self.executable, *arguments], env=env, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=30, text=True)

    def test_help_and_version_answer_wherever_they_stand(self):
        usage = "Usage: seriesplot [--help | --version]\n"
        cases = [
            (["--help"], usage),
            (["/some/folder", "--help"], usage),
            (["--version"], f"seriesplot {self.version}\n"),
            (["-platform", "xcb", "--version", "--help"], f"seriesplot {self.version}\n"),
        ]
        for arguments, start in cases:
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(result.stdout.startswith(start), result.stdout)

    def test_usage_names_the_manual_page_and_fits_a_terminal(self):
        lines = self.run_program("--help").stdout.splitlines()
        self.assertIn("seriesplot(1)", lines[-1])
        self.assertLessEqual(max(map(len, lines)), 79)

    def test_without_a_display_any_other_arguments_end_with_one_line_saying_why(self):
        # The arguments were not answered, so the program tried to open its window.
        for arguments in [[], ["--frobnicate"], ["--helpme", "-v", "some/folder"], ["-platform", "xcb"]]:
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertRegex(result.stderr, r"\Aseriesplot: cannot open a window: [^\n]+\n\Z")

    def test_an_answer_that_cannot_be_written_fails(self):
        with open("/dev/full", "w") as full:
            self.assertNotEqual(self.run_program("--version", stdout=full).returncode, 0)


if __name__ == "__main__":
    CommandLine.executable, CommandLine.version = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
