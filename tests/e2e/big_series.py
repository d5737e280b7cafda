"""Series data files of hundreds of MB, made quickly: one file written, linked under every name.

The big series, of LINES_PER_FILE points under each of BIG_SERIES_NAMES (about 2 GB to load), are
written once for all the tests that load them and change them not: CTest has this file write them
(big_series.py DIRECTORY) into the folder it names to the tests in SERIESPLOT_BIG_SERIES.
"""

import os
import shutil
import sys
import tempfile

LINES_PER_FILE = 8_000_000  # about 160 MB
BIG_SERIES_NAMES = tuple(f"s{number:02}.dat" for number in range(1, 13))


def write_big_series(directory, names, lines=LINES_PER_FILE):
    """Files of that many points in ascending X, one under each name (one file's bytes on disk)."""
    first = os.path.join(directory, names[0])
    with open(first, "w") as out:
        for start in range(0, lines, 1_000_000):
            end = min(start + 1_000_000, lines)
            out.write("".join(f"{x} 0.123456789\n" for x in range(start, end)))
    for name in names[1:]:
        os.link(first, os.path.join(directory, name))


def write_long_series(path, millions):
    """One file of that many millions of points in ascending X, written a million lines at a time
    from one text: X is the million's number followed by six digits."""
    lines = "".join(f"#{x:06} 0.123456789\n" for x in range(1_000_000))
    with open(path, "w") as out:
        for million in range(1, millions + 1):
            out.write(lines.replace("#", str(million)))


def write_descending_series(path, millions):
    """One file of that many millions of points in descending X, written as write_long_series
    writes its file, backwards."""
    lines = "".join(f"#{x:06} 0.123456789\n" for x in range(999_999, -1, -1))
    with open(path, "w") as out:
        for million in range(millions, 0, -1):
            out.write(lines.replace("#", str(million)))


def big_series(test_class):
    """The folder of the big series: SERIESPLOT_BIG_SERIES, or for a run of the test class by
    itself a folder that it writes them into once, gone with the class."""
    directory = os.environ.get("SERIESPLOT_BIG_SERIES")
    if not directory:
        written = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-series-")
        test_class.addClassCleanup(written.cleanup)
        directory = written.name
        write_big_series(directory, BIG_SERIES_NAMES)
    return directory


if __name__ == "__main__":
    # big_series.py DIRECTORY: the big series written afresh into DIRECTORY.
    shutil.rmtree(sys.argv[1], ignore_errors=True)
    os.makedirs(sys.argv[1])
    write_big_series(sys.argv[1], BIG_SERIES_NAMES)
