#!/bin/sh
# Builds the program and runs it under limits through its real window on a private Xvfb: address
# space and resident memory over Load and Free All cycles, the load's time under a pids control
# group's pids.max against no limit, and the outcome of loads in memory control groups limited
# around the edge of what they need (these two need the right to make a control group).
# Usage: bench/limits/run.sh [build directory, default build-bench]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

build=$("$root/bench/build.sh" "${1:-}" seriesplot)
/usr/bin/python3 "$root/bench/limits/free_all_cycles.py" "$build/seriesplot"
/usr/bin/python3 "$root/bench/limits/thread_limits.py" "$build/seriesplot"
/usr/bin/python3 "$root/bench/limits/memory_group_edge.py" "$build/seriesplot"
/usr/bin/python3 "$root/bench/limits/memory_group_edge.py" "$build/seriesplot" 20 2000
