#!/bin/sh
# Builds the program and the reader alone (cold_read) and runs Load Series beyond a memory
# control group of 2 GB, the points on a disk, against dd reading the text and writing the
# points, then without the group (see beyond_memory.py). Needs root.
# Usage: bench/beyond-memory/run.sh [build directory, default build-bench] [points, default 3e8]
#   [folder on a disk for the text files and the points, default the build directory]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

build=$("$root/bench/build.sh" "${1:-}" seriesplot cold_read)
/usr/bin/python3 "$root/bench/beyond-memory/beyond_memory.py" "$build/seriesplot" \
    "$build/bench/beyond-memory/cold_read" ${2:-} ${3:-}
