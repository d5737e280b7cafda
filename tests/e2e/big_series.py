"""Series data files of hundreds of MB, made quickly: one file written, linked under every name."""

import os

LINES_PER_FILE = 8_000_000  # about 160 MB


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
