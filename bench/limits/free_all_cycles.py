#!/usr/bin/python3
"""What Load Series takes and Free All Series gives back, over cycles, through the real window.

Prints the program's address space (VmSize) and resident memory (VmRSS) before a load, after it
and after Free All, for 4 cycles, for 3 files of 1e7 points and for 2,000 files of 1e4 points.
Runs the program on a private Xvfb. Usage: free_all_cycles.py EXECUTABLE [CYCLES]
"""

import os
import sys
import tempfile

from window_commands import harness, wait_for_the_command, write_files

MB = 1 << 20


def memory(pid):
    with open(f"/proc/{pid}/status") as status:
        fields = dict(line.split(":", 1) for line in status)
    return tuple(int(fields[key].split()[0]) * 1024 // MB for key in ("VmSize", "VmRSS"))


def cycles(executable, files, points, count):
    with tempfile.TemporaryDirectory(prefix="seriesplot-bench-memory-") as directory:
        write_files(directory, files, points)
        with harness.Session(executable, directory) as session:
            window = session.main_window("Form1", timeout=60)
            pid = session.program.pid
            for cycle in range(1, count + 1):
                before = memory(pid)
                session.choose(window, "alt+f", "l")
                wait_for_the_command(session, window)
                loaded = memory(pid)
                session.key("f")  # Free All Series, in the File menu that the wait left open
                session.wait_for_no_popup()
                wait_for_the_command(session, window)
                freed = memory(pid)
                session.key("Escape")
                session.wait_for_no_popup()
                yield cycle, before, loaded, freed
            session.choose(window, "alt+f", "e", wait_closed=False)


def main():
    executable = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    print(f"{'work':<22} {'cycle':>5} {'VmSize before':>14} {'RSS before':>11} "
          f"{'VmSize loaded':>14} {'RSS loaded':>11} {'VmSize freed':>13} {'RSS freed':>10}  (MB)")
    works = (("3 files of 1e7", 3, 10_000_000), ("2000 files of 1e4", 2000, 10_000))
    for label, files, points in works[int(os.environ.get("FIRST_WORK", 0)):]:
        for cycle, before, loaded, freed in cycles(executable, files, points, count):
            print(f"{label:<22} {cycle:>5} {before[0]:>14} {before[1]:>11} {loaded[0]:>14} "
                  f"{loaded[1]:>11} {freed[0]:>13} {freed[1]:>10}", flush=True)


if __name__ == "__main__":
    main()
