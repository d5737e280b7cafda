#!/bin/sh
# Builds the benchmarks' targets named after the build directory, quietly, with the preset
# bench (Release, the benchmarks, no tests) on every CPU unless CMAKE_BUILD_PARALLEL_LEVEL says
# otherwise, and prints the build directory: the one given, or the preset's build-bench.
# Usage: bench/build.sh [build directory, or "" for the preset's] target...
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
shift
case $build in /*) ;; *) build="$PWD/$build" ;; esac
(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$@" >/dev/null
echo "$build"
