#!/bin/sh
# Builds the benchmarks' targets named after the build directory, quietly, with the preset
# bench (Release, the benchmarks, no tests) and the jobs of scripts/jobs, and prints the build
# directory: the one given, or the preset's build-bench.
# Usage: bench/build.sh [build directory, or "" for the preset's] target...
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
shift
case $build in /*) ;; *) build="$PWD/$build" ;; esac
. "$root/scripts/jobs"
(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
cmake --build "$build" --target "$@" >/dev/null
echo "$build"
