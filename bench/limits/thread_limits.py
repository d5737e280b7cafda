#!/usr/bin/python3
"""Load Series under a control group's pids.max against an unlimited run, through the real window.

Loads 12 files of 8e6 points (1.5 GB of points) and prints the median seconds from the Load
Series key to the final picture on the screen, over 3 rounds, for no limit and for pids.max 12
and 5, with the ratio to no limit. Must run where a pids control group can be made (root, say).
Usage: thread_limits.py EXECUTABLE
"""

import os
import statistics
import sys
import tempfile
import time

from window_commands import harness, wait_for_the_command, write_files

import control_groups  # noqa: E402  (from the end-to-end tests, on the path window_commands set)

ROUNDS = 3


def final_picture(executable, directory):
    """The main window's picture after a load, once it has stood still for two seconds."""
    with harness.Session(executable, directory) as session:
        window = session.main_window("Form1", timeout=60)
        session.choose(window, "alt+f", "l", wait_closed=False)
        wait_for_the_command(session, window)
        session.key("Escape")
        session.wait_for_no_popup()
        shots = []
        def still():
            shots.append(session.window_shot(window).tobytes())
            return len(shots) >= 5 and len(set(shots[-5:])) == 1
        harness.wait_for(still, 600, "the picture to stand still", interval=0.5)
        return shots[-1]


def load_seconds(executable, directory, launcher, picture):
    with harness.Session(executable, directory, command=[*launcher, executable]) as session:
        window = session.main_window("Form1", timeout=60)
        session.choose(window, "alt+f", "l", wait_closed=False)
        started = time.monotonic()
        harness.wait_for(lambda: session.window_shot(window).tobytes() == picture, 600,
                         "the final picture", interval=0.01)
        return time.monotonic() - started


def main():
    executable = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="seriesplot-bench-threads-") as directory:
        write_files(directory, 12, 8_000_000)
        picture = final_picture(executable, directory)
        limits = (None, 12, 5)
        times = {limit: [] for limit in limits}
        for _ in range(ROUNDS):
            for limit in limits:
                if limit is None:
                    times[limit].append(load_seconds(executable, directory, [], picture))
                    continue
                group, why_not = control_groups.make_group(
                    "pids", lambda v2: {"pids.max": limit}, f"bench-{limit}")
                if group is None:
                    sys.exit(f"no pids control group can be made here: {why_not}")
                try:
                    times[limit].append(load_seconds(executable, directory,
                                                     control_groups.launcher(group), picture))
                finally:
                    os.rmdir(group)
        unlimited = statistics.median(times[None])
        for limit in limits:
            median = statistics.median(times[limit])
            name = "no limit" if limit is None else f"pids.max {limit}"
            print(f"{name:<12} {median:7.2f} s  {median / unlimited:5.2f}x  "
                  f"(rounds: {', '.join(f'{t:.2f}' for t in times[limit])})", flush=True)


if __name__ == "__main__":
    main()
