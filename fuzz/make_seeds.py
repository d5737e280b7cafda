#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/: reader inputs built from the
public number strings and by hand for each line-break and NUL rule, and chart inputs built from
the same numbers. Inputs that the fuzzers found and that still fail go into fuzz/findings/ until
they are fixed, when they move to the seeds. Deterministic; run it again after changing it and
commit what it writes."""

import random
import shutil
import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
NUMBER_STRINGS = HERE.parent / "tests" / "unit" / "rtl" / "data" / "number-strings"
READER = HERE / "corpus" / "reader"
CHART = HERE / "corpus" / "chart"
FINDINGS = HERE / "findings"


def number_strings():
    """(text, double bits) of every public number string, file by file."""
    strings = []
    for path in sorted(NUMBER_STRINGS.glob("*.txt")):
        for line in path.read_text().splitlines():
            fields = line.split(" ")
            if len(fields) == 5:
                strings.append((fields[4], int(fields[2], 16)))
    return strings


def reader_input(body, comma=False, files=1, chunk=1, cuts=(0, 0)):
    """A reader fuzz input: the header, then the files' bytes one after another."""
    flags = (1 if comma else 0) | ((files - 1) << 1)
    return bytes([flags, chunk - 1, cuts[0], cuts[1]]) + body


# One input for each rule of the file format that a reader could get wrong.
HAND_SEEDS = {
    "empty": b"",
    "lf": b"1 2\n3 4\n",
    "lf-no-final-break": b"1 2\n3 4",
    "cr-lf": b"1 2\r\n3 4\r\n",
    "cr": b"1 2\r3 4\r",
    "lf-cr-two-breaks": b"1 2\n\r3 4\n",
    "cr-cr-lf-two-breaks": b"1 2\r\r\n3 4\n",
    "two-final-breaks": b"1 2\n3 4\n\n",
    "empty-line-inside": b"1 2\n\n3 4\n",
    "nul-ends-text": b"1 2\n3 4\x00 5\n6 7\n",
    "nul-after-line": b"1 2\x00",
    "nul-first": b"\x00" b"1 2\n",
    "nul-between-cr-and-lf": b"1 2\r\x00\n3 4\n",
    "cr-at-end": b"1 2\r",
    "spaces-between": b"1  2\n1 2 \n",
    "tab-between": b"1\t2\n",
    "leading-space": b" 1 2\n",
    "no-space": b"12\n",
    "empty-y": b"1 \n",
    "three-numbers": b"1 2 3\n",
    "bad-y-after-points": b"1 2\n3 x \n5 6\n",
    "lone-separators-and-bare-exponents": b". .\n1E 1e\n1e+ 1E-\n+. -.\n",
    "signs-and-exponents": b"-1.5e2 +.5e-1\n5. -0\n",
    "lone-sign": b"- 2\n",
    "exponent-cap": b"1e499 2\n1e0000000000499 1\n1e5000 2\n",
    "exponent-cap-negative": b"1e-4999 1\n1e-0004990 2\n-.5E+04990 3\n",
    "exponent-cap-negative-past": b"1 1e-5000\n",
    "overflow-x-bad-y": b"1e400 bad\n",
    "overflow-y": b"1 1e400\n",
    "beyond-extended-x": b"1e4999 1e400\n",
    "underflow": b"1e-400 1\n4.9e-324 2.4703282292062328e-324\n",
    "byte-order-mark": b"\xef\xbb\xbf" b"1 2\n",
    "words": b"INF 1\nNAN 2\n",
    "comma-in-full-stop-file": b"1,5 2\n",
}


def hand_seeds():
    seeds = {name: reader_input(body) for name, body in HAND_SEEDS.items()}
    seeds["comma-separator"] = reader_input(b"1,5 -0,25\n1.5 2\n", comma=True)
    # Three files cut in the middle of lines, one failing in the middle one.
    seeds["three-files"] = reader_input(b"1 2\n3 4\n5 6\n7 8\n9 10\n", files=3, cuts=(70, 180))
    seeds["three-files-failing-second"] = reader_input(b"1 2\n3 4\nx 6\n7 8\n9 1e400\n", files=3, cuts=(90, 160))
    seeds["two-files-cr-lf-across"] = reader_input(b"1 2\r\n3 4\r\n", files=2, cuts=(128, 0))
    seeds["small-chunks"] = reader_input(b"1.25 2.5\r\n-3e2 4\r5 6\n" * 4, chunk=3)
    return seeds


def range_limit_seeds():
    """Numbers at the largest double and at the end of the 80-bit extended range, digit exact,
    each in a file of its own, since a line that fails ends the read."""
    double_limit = (2 ** 54 - 1) * 2 ** 970       # (2^53 - 1/2) * 2^971: rounds up to infinity
    extended_limit = (2 ** 65 - 1) * 2 ** 16319   # (2^64 - 1/2) * 2^16320
    if hasattr(sys, "set_int_max_str_digits"):
        sys.set_int_max_str_digits(10000)  # the extended limit has 4933 digits
    seeds = {}
    for name, limit in (("double-limit", double_limit), ("extended-limit", extended_limit)):
        for suffix, delta in (("-less-one", -1), ("", 0), ("-more-one", 1)):
            seeds[name + suffix] = reader_input(f"1 {limit + delta}\n".encode())
    # The limit's first 60 digits rounded up, which is beyond it, as X before a good Y.
    seeds["extended-limit-rounded-up"] = reader_input(
        b"1.1897314953572317650535115898294886679662540046955672189565e4932 0\n")
    return seeds


def number_string_seeds(strings, rng):
    """Files of X/Y lines drawn from the number strings, some with a decimal comma."""
    seeds = {}
    texts = [text for text, _ in strings]
    for index in range(120):
        lines = [f"{rng.choice(texts)} {rng.choice(texts)}" for _ in range(rng.randint(1, 8))]
        body = "\n".join(lines)
        comma = index % 3 == 2
        if comma:
            body = body.replace(".", ",")
        seeds[f"numbers-{index:03d}"] = reader_input(body.encode(), comma=comma)
    return seeds


def chart_input(width, height, series, steps=()):
    """A chart fuzz input: size, series of (x, y) points, then (action, doubles) steps. A series
    given as ("close", (x, y), [(dx, dy), ...]) starts at (x, y) and steps by units in the last
    place."""
    data = struct.pack("<HHB", width, height, len(series) - 1)
    for points in series:
        if points and points[0] == "close":
            _, (x, y), offsets = points
            data += struct.pack("<Bdd", 0x80 | (len(offsets) + 1), x, y)
            data += b"".join(struct.pack("<bb", dx, dy) for dx, dy in offsets)
            continue
        assert len(points) < 128
        data += struct.pack("<B", len(points))
        for x, y in points:
            data += struct.pack("<dd", x, y)
    for action, values in steps:
        data += struct.pack("<B", action) + b"".join(struct.pack("<d", v) for v in values)
    return data


def chart_seeds(strings, rng):
    finite = [struct.unpack("<d", struct.pack("<Q", bits))[0] for _, bits in strings]
    finite = [v for v in finite if v == v and abs(v) != float("inf")]
    seeds = {
        "ramp": chart_input(640, 300, [[(i, i * 0.5) for i in range(50)]]),
        "sine-two-series": chart_input(
            400, 200, [[(i / 10, (i % 7) - 3) for i in range(120)], [(i / 10, i % 5) for i in range(100)]]),
        "one-point": chart_input(300, 200, [[(1.0, 1.0)]]),
        "flat": chart_input(641, 305, [[(0.0, 1.0), (1.0, 1.0), (2.0, 1.0)]]),
        "close-steps": chart_input(641, 305, [("close", (1.0, 1e-300), [(1, 3), (2, -5), (8, 1), (1, 0)])]),
        "close-steps-large": chart_input(641, 305, [("close", (-1e300, 4.5e15), [(4, 20), (100, -7)])]),
        "flat-large": chart_input(641, 305, [[(1e300, 1e300), (1e300, 1e300)], [(-3.0, 7.5), (3.0, 7.5)]]),
        "zoomed": chart_input(500, 300, [[(i, (i * 37) % 11) for i in range(120)]],
                              [(0, (10.0, 20.0, 2.0, 8.0)), (1, (0.5, -1.0)), (2, (0.5, 15.0, 5.0))]),
        "tiny-window": chart_input(0, 0, [[(0.0, 0.0), (1.0, 1.0)]]),
        "large-magnitudes": chart_input(600, 400, [[(1e300, -1e300), (1.7e308, 1.7e308)]]),
        "denormals": chart_input(600, 400, [[(5e-324, 0.0), (1e-310, 5e-324)]]),
        # Both axes turned logarithmic (actions 5 and 6), over points on either side of zero.
        "logarithmic": chart_input(
            641, 305, [[(i - 20.0, (i - 60) * 1.5) for i in range(120)], [(10.0 ** (i / 8 - 4), 2.0 ** i) for i in range(100)]],
            [(5, ()), (6, ()), (2, (0.25, 1.0, 10.0)), (1, (0.5, -0.25))]),
        "logarithmic-extremes": chart_input(
            600, 400, [[(5e-324, 5e-324), (1e-300, 1e300), (1.7e308, 1e-310)]], [(5, ()), (6, ())]),
    }
    seeds.update(chart_regression_seeds())
    for index in range(40):
        points = sorted((rng.choice(finite), rng.choice(finite)) for _ in range(rng.randint(1, 12)))
        seeds[f"numbers-{index:03d}"] = chart_input(rng.randint(1, 1200), rng.randint(1, 900), [points])
    return seeds


def chart_regression_seeds():
    """Charts that once drew wrongly or not at all, found by the fuzzer or reported."""
    h = float.fromhex
    largest = h("0x1.fffffffffffffp+1023")
    return {
        "regression-one-ulp-span": chart_input(640, 300, [[(0.0, 1.0), (1.0, h("0x1.0000000000001p+0"))]]),
        "regression-span-beyond-largest-double": chart_input(641, 305, [[(-largest, -largest), (largest, largest)]]),
        "regression-tiny-span-through-zero": chart_input(
            1119, 600, [[(h("0x1.8000000000400p-1018"), h("0x0.000004002afd8p-1022")), (0.0, 0.0)], [], []]),
        "regression-zoom-about-by-a-huge-factor": chart_input(
            600, 584, [[(h("0x1.f3c8802000075p-1022"), h("0x1.b3c8800750000p+599"))]],
            [(127, (h("0x1.e42d130773b76p+1023"), 0.0, 0.0))]),
        "regression-far-points-in-one-column": chart_input(
            421, 467,
            [[(h("-0x1.e60000040f012p-636"), h("0x1.1e2026f34e0cep-1019")),
              (h("0x0.0000000600000p-1022"), h("0x1.0000000405140p+257")),
              (h("0x1.0514000000000p+1"), h("0x1.0125000000000p+16"))]],
            [(0, (h("0x1.3f00000000000p-340"), h("0x1.fce983e000042p+31"),
                  h("0x1.2026f34e00000p+31"), h("0x1.ab3f000000000p+35")))]),
        "regression-denormal-zoom": chart_input(
            421, 600, [[(h("-0x1.2500000000000p+770"), h("0x0.0000060000040p-1022"))]],
            [(0, (h("0x1.0000000405140p+257"), h("0x1.0000040f03a12p-25"),
                  h("0x1.9e0000041ce98p+756"), h("0x0.000000041e202p-1022"))),
             (0, (h("0x0.000422ab3f040p-1022"), h("0x0.00040a4380000p-1022"), 0.0, 0.0))]),
        # A steep fall onto a level run of one pixel, on the plot's bottom edge, whose foot the
        # fall's slanted line does not reach.
        "regression-steep-fall-onto-a-level-run": chart_input(
            247, 1934, [[(0.0, 0.0), (1e-300, 1e155), (169.4, 2.0), (171.4, 0.0)]]),
        # A single point near 1e-80 on a plot two pixels wide: the ticks' step grows until the
        # labels fit, far beyond the span, and a tick at zero once lay pixels left of the plot.
        "regression-tick-at-zero-off-a-narrow-plot": chart_input(
            161, 305, [[(h("0x1.8e43c8800759cp-266"), h("-0x0.0ffff000000e0p-1022"))], []]),
    }


def chart_findings():
    """Charts the fuzzer found drawn wrongly, not yet fixed."""
    return {}


def write(directory, seeds):
    """Writes the seeds into a fresh directory; none leave no directory."""
    shutil.rmtree(directory, ignore_errors=True)
    if not seeds:
        return
    directory.mkdir(parents=True)
    for name, data in seeds.items():
        (directory / name).write_bytes(data)


def main():
    rng = random.Random(20261222)
    strings = number_strings()
    reader = {**hand_seeds(), **range_limit_seeds(), **number_string_seeds(strings, rng)}
    write(READER, reader)
    write(CHART, chart_seeds(strings, rng))
    write(FINDINGS, chart_findings())
    print(f"{len(reader)} reader seeds in {READER}, chart seeds in {CHART}")


if __name__ == "__main__":
    main()
