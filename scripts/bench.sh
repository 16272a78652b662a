#!/usr/bin/env bash
# Builds Tavrin and runs every benchmark, then prints one table: each figure, its floor (the
# same work done by the toolkit alone), their ratio, and the goal where there is one. Figures
# are medians of several runs, each figure measured alternately with its floor in the same run.
#   scripts/bench.sh
set -euo pipefail

cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

scripts/install-packages.sh scripts/debian-packages.txt scripts/bench-packages.txt
# The benchmarks measure the build the package ships, configured as the other commands do.
if ! { scripts/dev.sh build && cmake --build build --target benchmarks; } >"$scratch/build" 2>&1; then
    cat "$scratch/build" >&2
    exit 1
fi
# The toolkit wants a private runtime directory; the benchmarks make their own home directories.
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime
export QT_QPA_PLATFORM=offscreen

# The locale is pinned as in the tests (it picks the catalog and the grouping of numbers).
run() {
    echo "running $1" >&2
    if ! env LC_ALL=en_US.UTF-8 "$@" >>"$scratch/rows" 2>>"$scratch/log"; then
        cat "$scratch/log" >&2
        echo "$1 failed" >&2
        exit 1
    fi
}
# Start-up is timed on a real X server; the programs' own benchmarks draw off screen.
run tests/run_in_xvfb.sh build/bench/bench_startup
# The idle program's wake-ups too, where the window system's messages would wake it.
run tests/run_in_xvfb.sh build/bench/bench_idle
run build/bench/bench_recalc
run build/bench/bench_profiles
run build/bench/bench_tabmemory
run build/bench/bench_commandline

echo
echo "$(nproc) cores, $(date -u +%Y-%m-%d)"
echo
awk -F'\t' '
    BEGIN { n = split("figure|Tavrin|floor|ratio|goal", head, "|"); rows = 1
            for (i = 1; i <= n; ++i) cell[1, i] = head[i] }
    { ++rows; for (i = 1; i <= n; ++i) cell[rows, i] = $i }
    END {
        for (r = 1; r <= rows; ++r) for (i = 1; i <= n; ++i)
            if (length(cell[r, i]) > width[i]) width[i] = length(cell[r, i])
        for (r = 1; r <= rows; ++r) {
            line = "|"
            for (i = 1; i <= n; ++i) line = line sprintf(" %-" width[i] "s |", cell[r, i])
            print line
            if (r == 1) {
                line = "|"
                for (i = 1; i <= n; ++i) {
                    dashes = sprintf("%" (width[i] + 2) "s", ""); gsub(/ /, "-", dashes)
                    line = line dashes "|"
                }
                print line
            }
        }
    }' "$scratch/rows"
