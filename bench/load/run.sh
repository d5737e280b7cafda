#!/bin/sh
# Builds and runs the Load Series benchmark: three files of ten million points loaded through the
# real command, next to the reader alone on the same files.
# Usage: bench/load/run.sh [build directory, default build-bench]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-bench"}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSERIESPLOT_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_load >/dev/null
"$build/bench/load/bench_load"
