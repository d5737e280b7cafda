#!/bin/sh
# Builds and runs the series file reader benchmark, then measures the peak memory of reading a
# generated 1 GB file against that of reading an empty one, and a file out of order sorted on
# a disk against the same file read in memory.
# Usage: bench/reader/run.sh [build directory, default build-bench]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

build=$("$root/bench/build.sh" "${1:-}" reader_benchmark generate_series read_points sort_on_disk)

"$build/bench/reader/reader_benchmark"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo
echo "Peak memory of reading a 1 GB file:"
"$build/bench/reader/generate_series" "$scratch/s1.dat" 48000000 >/dev/null
: >"$scratch/s0.dat"

peak_kb() {
    /usr/bin/time -v "$build/bench/reader/read_points" "$1" 2>&1 >/dev/null \
        | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
empty=$(peak_kb "$scratch/s0.dat")
large=$(peak_kb "$scratch/s1.dat")
echo "  $(du -m "$scratch/s1.dat" | cut -f1) MB file: peak RSS $large kB; empty file: $empty kB;" \
    "added by reading: $((large - empty)) kB"

echo
echo "A file out of order sorted on a disk, against the read in memory:"
"$build/bench/reader/sort_on_disk" "$scratch"
