#!/usr/bin/python3
"""The manual page as man shows it in a terminal, and the files it points the reader to.

Usage: test_manual_page.py MANUAL_PAGE BUILD_DIRECTORY
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest


def render(page, width):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH=str(width), MANROFFSEQ="")
    env.pop("MANPAGER", None)
    return subprocess.run(["man", "-E", "UTF-8", "-l", page], env=env, check=True,
                          capture_output=True, text=True).stdout


class ManualPage(unittest.TestCase):
    page = None
    build = None

    def test_the_example_line_reads_as_a_file_holds_it_at_any_width(self):
        # Justification stretches and breaks ordinary spaces; the example's must stay one space,
        # and its minus signs hyphen-minus, so that it can be copied into a file.
        for width in (60, 66, 72, 80, 90, 100):
            with self.subTest(width=width):
                self.assertIn("\u201c12.5 -3e-2\u201d", render(self.page, width))

    def test_the_examples_folder_it_names_holds_the_sample_files_once_installed(self):
        folder = re.search(r"^\s*cd (\S+) && seriesplot$", render(self.page, 80), re.MULTILINE)
        self.assertIsNotNone(folder, "no example command in the manual page")
        with tempfile.TemporaryDirectory() as root:
            # The examples' own install script: a whole install would overwrite the build's list
            # of installed files, which an uninstall reads.
            script = os.path.join(self.build, "examples", "cmake_install.cmake")
            subprocess.run(["cmake", "-P", script], env=dict(os.environ, DESTDIR=root),
                           check=True, stdout=subprocess.DEVNULL)
            installed = root + folder.group(1)
            self.assertEqual(sorted(os.listdir(installed)), ["s1.dat", "s2.dat", "s3.dat"])


if __name__ == "__main__":
    ManualPage.page, ManualPage.build = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
