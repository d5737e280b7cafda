#!/usr/bin/python3
"""Load Series in memory control groups limited around the edge of what a load needs, through the
real window.

For each limit (the points' bytes above what the program uses before the load, plus ROOM MB),
prints whether the load was whole, refused with an error box, or ended by the system, with the
group's peak usage. No limit may end the program. The program's temporary folders are in memory
(/dev/shm), so that no disk takes the points that the group cannot hold. Needs the right to make a memory control group
(root, say). Runs the limits one after another: each load takes the points' bytes.
Usage: memory_group_edge.py EXECUTABLE [MILLIONS OF POINTS [FILES]]   (default 100 in 1 file;
20 in 2000 files for many small ones)
"""

import os
import sys
import tempfile

from window_commands import harness

import control_groups  # noqa: E402  (from the end-to-end tests, on the path window_commands set)
from big_series import write_big_series, write_long_series  # noqa: E402

MB = 1 << 20
# Where the program could keep points on a disk, all in memory, where it keeps none.
NO_DISK = {"TMPDIR": "/dev/shm", "XDG_CACHE_HOME": "/dev/shm"}
ROOMS_MB = (0, 15, 30, 45, 60, 75, 90, 105, 120, 150)


def group_file(group, v2, v1_name, v2_name):
    return os.path.join(group, v2_name if v2 else v1_name)


def outcome(session, window):
    """"whole", "refused" (an error box) or how the program ended, once the load is over."""
    def over():
        if not session.running():
            return f"ended by the system ({session.program.returncode})"
        if any("_NET_WM_STATE_MODAL" in session.states(w) for w, _ in session.dialogs()):
            return "refused"
        # Keys are dropped during a command: the File menu opens once it is over.
        session.focus(window)
        session.key("alt+f")
        try:
            harness.wait_for(session.popups, 0.5, "the File menu")
        except harness.HarnessError:
            return None
        return "whole"
    return harness.wait_for(over, 600, "the load to end", interval=0.2)


def load(executable, directory, group, v2, points, room):
    with harness.Session(executable, directory, env=NO_DISK,
                         command=[*control_groups.launcher(group), executable]) as session:
        window = session.main_window("Form1", timeout=60)
        with open(group_file(group, v2, "memory.usage_in_bytes", "memory.current")) as usage:
            limit = int(usage.read()) + points + room
        with open(group_file(group, v2, "memory.limit_in_bytes", "memory.max"), "w") as out:
            out.write(str(limit))
        session.choose(window, "alt+f", "l", wait_closed=False)
        result = outcome(session, window)
        with open(group_file(group, v2, "memory.max_usage_in_bytes", "memory.peak")) as peak:
            return limit, result, int(peak.read())


def main():
    executable = os.path.abspath(sys.argv[1])
    millions = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    points = millions * 1_000_000 * 16
    print(f"{millions}e6 points in {files} file(s), {points / MB:.0f} MB of points")
    print(f"{'room (MB)':>9} {'limit (MB)':>10} {'peak (MB)':>9}  outcome")
    with tempfile.TemporaryDirectory(prefix="seriesplot-bench-memory-group-") as directory:
        names = [f"s{number:04}.dat" for number in range(files)]
        lines = millions * 1_000_000 // files
        if lines % 1_000_000 == 0:
            write_long_series(os.path.join(directory, names[0]), lines // 1_000_000)
            for name in names[1:]:
                os.link(os.path.join(directory, names[0]), os.path.join(directory, name))
        else:
            write_big_series(directory, names, lines)
        for room_mb in ROOMS_MB:
            group, why_not = control_groups.make_group(
                "memory", lambda v2: {"memory.max" if v2 else "memory.limit_in_bytes": 1 << 40},
                f"bench-{room_mb}")
            if group is None:
                sys.exit(f"no memory control group can be made here: {why_not}")
            v2 = control_groups.group_root("memory")[1]
            try:
                limit, result, peak = load(executable, directory, group, v2, points, room_mb * MB)
            finally:
                control_groups.remove_group(group)
            print(f"{room_mb:>9} {limit / MB:>10.0f} {peak / MB:>9.0f}  {result}", flush=True)


if __name__ == "__main__":
    main()
