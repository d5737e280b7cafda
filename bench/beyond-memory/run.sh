#!/bin/sh
# Builds the program, the reader alone (cold_read) and the chart's answers after a load
# (interactions), and runs Load Series beyond a memory control group of 2 GB, the points on a
# disk, against dd reading the text and writing the points, then without the group (see
# beyond_memory.py). Needs root.
# Usage: bench/beyond-memory/run.sh [build directory, default build-bench] [points, default 3e8]
#   [folder on a disk for the text files and the points, default the build directory]
#   [an earlier build's program, whose load without the group is timed too]
# An empty argument takes the default.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

build=$("$root/bench/build.sh" "${1:-}" seriesplot cold_read interactions)
/usr/bin/python3 "$root/bench/beyond-memory/beyond_memory.py" "$build/seriesplot" \
    "$build/bench/beyond-memory/cold_read" "$build/bench/beyond-memory/interactions" \
    "${2:-}" "${3:-}" "${4:-}"
