#!/bin/sh
# Builds and runs the Load Series benchmark: sets of files up to 1e8 points loaded through the
# real command on every core, against the single-thread load and the floors of parsing and of
# first-touching the storage on every core, with the peak memory and the first repaint.
# Usage: bench/load/run.sh [build directory, default build-bench] [only the sets whose names hold this]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

build=$("$root/bench/build.sh" "${1:-}" bench_load)
"$build/bench/load/bench_load" "${2:-}"
