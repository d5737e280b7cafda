"""What the benchmarks of this folder share: series files made quickly, and the real window
driven on a private Xvfb through the end-to-end tests' harness."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import harness  # noqa: E402


def write_files(directory, files, points):
    """files files of points ascending points each, one file's bytes linked under every name."""
    names = [f"s{number:05}.dat" for number in range(files)]
    first = os.path.join(directory, names[0])
    with open(first, "w") as out:
        for start in range(0, points, 1_000_000):
            out.write("".join(f"{x} 0.123456789\n" for x in range(start, min(points, start + 1_000_000))))
    for name in names[1:]:
        os.link(first, os.path.join(directory, name))


def wait_for_the_command(session, window):
    """Returns once the program takes keys again, with its File menu open: during a command
    they are dropped."""
    def menu_opens():
        session.focus(window)
        session.key("alt+f")
        try:
            harness.wait_for(session.popups, 1.0, "the File menu")
        except harness.HarnessError:
            return False
        return True
    harness.wait_for(menu_opens, 600, "the command to end", interval=0.2)
