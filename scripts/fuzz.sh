#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/, clang with libFuzzer and the sanitizers) and runs every
# target for the given minutes, side by side, each from its corpus in tests/fuzz/; prints the
# inputs each ran and the coverage it reached. New inputs go to build-fuzz/long/TARGET, and an
# input that broke a target to build-fuzz/long/TARGET-crash-... (copy it into the corpus once
# the fault is mended).
#   scripts/fuzz.sh [MINUTES]    10 minutes when none is given
set -euo pipefail

cd "$(dirname "$0")/.."
minutes=${1:-10}
scripts/install-packages.sh scripts/debian-packages.txt scripts/fuzz-packages.txt
scripts/build-fuzz.sh

source tests/fuzz/options.sh
long=build-fuzz/long
targets=(store datetext channel commandline)
mkdir -p "$long"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$long/$target"
    build-fuzz/tests/fuzz/fuzz_$target "${fuzz_options[@]}" "-max_total_time=$((minutes * 60))" \
        "-artifact_prefix=$long/$target-" "$long/$target" "tests/fuzz/$target" \
        >"$long/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed=1
done

printf '%-12s %14s %8s %8s  %s\n' target inputs coverage features outcome
for target in "${targets[@]}"; do
    log=$long/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
    ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")
    outcome="no report"
    if grep -q -E '^==[0-9]+==.*ERROR|^Property broken|^SUMMARY' "$log"; then
        outcome="REPORT, see $log"
    fi
    printf '%-12s %14s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$outcome"
done
exit "$failed"
