#!/bin/sh
# Load Series against two data-frame readers on the same CPUs and the same files: three files of
# ascending "X Y" lines for each total given, loaded by the program (a fresh process, offscreen,
# from choosing the command to the chart's picture) and read by Polars' readCSV and DuckDB's
# read_csv in a node process (the read alone, each file whole into two float64 columns). Three
# rounds taken in turns; the medians and the ratio seriesplot / peer.
# Usage: bench/peers/run.sh [build directory, default build-bench]
#   PEERS_CPUS    the CPUs every contender runs on, as taskset takes them (default: the last 7, or all
#                 of a machine with fewer)
#   PEERS_POINTS  the totals of points (default: "1e7 1e8")
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
polars=0.25.2
duckdb=1.5.6-r.1
rounds=3

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing Debian's nodejs and npm, which the peers run on"
    { $sudo apt-get update && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y nodejs npm; } ||
        { echo "node and npm are missing and could not be installed" >&2; exit 1; }
fi
[ "$(node -p 'process.versions.node.split(".")[0]')" -ge 20 ] ||
    echo "warning: nodejs-polars $polars asks for node 20 or later; this is node $(node --version)" >&2

build=$("$root/bench/build.sh" "${1:-}" bench_peers_load generate_series)

# npm leaves out Polars' native part when it is only an optional dependency, so it is named too.
peers="nodejs-polars@$polars nodejs-polars-linux-$(node -p process.arch)-gnu@$polars @duckdb/node-api@$duckdb"
if [ "$(cat "$build/peers/installed" 2>/dev/null)" != "$peers" ]; then
    mkdir -p "$build/peers"
    # shellcheck disable=SC2086
    npm install --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
        --prefix "$build/peers" $peers >/dev/null
    echo "$peers" >"$build/peers/installed"
fi
export NODE_PATH="$build/peers/node_modules"

n=$(nproc)
cpus=${PEERS_CPUS:-$((n > 7 ? n - 7 : 0))-$((n - 1))}
taskset -cp "$cpus" $$ >/dev/null
cores=$(nproc)
export POLARS_MAX_THREADS="$cores"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Three files of lines in all, the first taking what does not divide.
generate() {
    pids=""
    mkdir -p "$1"
    for i in 1 2 3; do
        "$build/bench/reader/generate_series" "$1/s$i.dat" $(($2 / 3 + (i == 1 ? $2 % 3 : 0))) >/dev/null &
        pids="$pids $!"
    done
    for pid in $pids; do wait "$pid"; done
    # Polars takes a file name as a path only when it ends in .csv or .tsv.
    for i in 1 2 3; do ln "$1/s$i.dat" "$1/s$i.csv"; done
    cat "$1"/s?.dat >/dev/null
}

# Runs a contender, which prints its seconds and the points it read, and adds the seconds to the
# file of its times, once it has read every point.
measure() {
    record=$1 expected=$2
    shift 2
    out=$("$@" 2>"$scratch/errors") || { cat "$scratch/errors" >&2; exit 1; }
    # shellcheck disable=SC2086
    set -- $out
    [ "$2" = "$expected" ] || { echo "$(basename "$record") read $2 points of $expected" >&2; exit 1; }
    echo "$1" >>"$record"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Load Series against the peers' reads: CPUs $cpus ($cores cores), $rounds rounds in turns, medians"
echo "seriesplot $(git -C "$root" describe --always --dirty 2>/dev/null || echo "(not a git checkout)");" \
    "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %12s %24s %24s\n' points seriesplot "Polars $polars" "DuckDB $duckdb"
for total in ${PEERS_POINTS:-1e7 1e8}; do
    lines=$(awk "BEGIN { printf \"%d\", $total }")
    dir="$scratch/$total"
    generate "$dir" "$lines"
    for _ in $(seq "$rounds"); do
        measure "$dir/seriesplot" "$lines" "$build/bench/peers/bench_peers_load" "$dir"
        measure "$dir/polars" "$lines" node "$here/polars_read.cjs" "$dir"/s?.csv
        measure "$dir/duckdb" "$lines" node "$here/duckdb_read.cjs" "$dir"/s?.dat
    done
    ours=$(median "$dir/seriesplot")
    theirs="$(median "$dir/polars") $(median "$dir/duckdb")"
    awk -v total="$total" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
        split(theirs, p, " ")
        printf "%-8s %11.3fs", total, ours
        for (i = 1; i <= 2; ++i) printf " %12.3fs (%6.2fx)", p[i], ours / p[i]
        printf "\n"
    }'
    rm -rf "$dir"
done
echo "(x: seriesplot's time / the peer's; under 1 is faster than the peer)"
