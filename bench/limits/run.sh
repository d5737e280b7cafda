#!/bin/sh
# Builds the program and runs it under limits through its real window on a private Xvfb: address
# space and resident memory over Load and Free All cycles, and the load's time under a pids
# control group's pids.max against no limit (this one needs the right to make a control group).
# Usage: bench/limits/run.sh [build directory, default build-bench]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

build=$("$root/bench/build.sh" "${1:-}" seriesplot)
/usr/bin/python3 "$root/bench/limits/free_all_cycles.py" "$build/seriesplot"
/usr/bin/python3 "$root/bench/limits/thread_limits.py" "$build/seriesplot"
