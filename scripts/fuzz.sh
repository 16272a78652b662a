#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/, clang with libFuzzer and the sanitizers) and runs the
# targets named (all four when none is) for the given minutes, side by side, each from its
# corpus in tests/fuzz/; prints the inputs each ran, their rate and the coverage reached. The
# processors given are shared out among the targets, the first named taking what does not
# divide evenly; a target with more than one runs that many fuzzing processes at once, which
# pool what they find. New inputs go to build-fuzz/long/TARGET, and an input that broke a
# target to build-fuzz/long/TARGET-crash-... (copy it into the corpus once the fault is mended).
#   scripts/fuzz.sh [-j PROCESSORS] [MINUTES] [TARGET...]    4 processors, 10 minutes
set -euo pipefail

cd "$(dirname "$0")/.."
processors=4
if [ "${1:-}" = -j ]; then
    processors=$2
    shift 2
fi
minutes=${1:-10}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store datetext channel commandline)
if [ "$processors" -lt ${#targets[@]} ]; then
    echo "fuzz.sh: $processors processors cannot run ${#targets[@]} targets at once" >&2
    exit 1
fi
scripts/install-packages.sh scripts/debian-packages.txt scripts/fuzz-packages.txt
scripts/build-fuzz.sh

source tests/fuzz/options.sh
# A long run keeps no stack of where each block was allocated: recording them takes a fifth of
# the time, and a report still shows where the fault happened. Its input, replayed by the
# suite's targets, shows the rest.
export ASAN_OPTIONS=${ASAN_OPTIONS/malloc_context_size=8/malloc_context_size=0}
long=build-fuzz/long
mkdir -p "$long"
pids=()
cores=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    cores[$i]=$((processors / ${#targets[@]} + (i < processors % ${#targets[@]})))
    mkdir -p "$long/$target"
    build-fuzz/tests/fuzz/fuzz_$target "${fuzz_options[@]}" "-fork=${cores[$i]}" \
        "-max_total_time=$((minutes * 60))" "-artifact_prefix=$long/$target-" \
        "$long/$target" "tests/fuzz/$target" >"$long/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed=1
done

# The pooling process counts every input its workers ran, in lines "#RUNS: cov: EDGES ft:
# FEATURES ... oom/timeout/crash: O/T/C ...", and says how long it ran when it ends. It goes on
# after a worker ran out of memory or time (the input is kept beside the others), so those
# count as reports too.
printf '%-12s %10s %8s %14s %8s %8s %8s  %s\n' target processors minutes inputs \
    inputs/s coverage features outcome
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log=$long/$target.log
    last=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -1)
    runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
    ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")
    seconds=$(sed -n -E 's/^INFO: exiting: .* time: ([0-9]+)s.*/\1/p' "$log" | tail -1)
    rate=?
    if [ -n "$runs" ] && [ -n "$seconds" ] && [ "$seconds" -gt 0 ]; then
        rate=$((runs / seconds))
    fi
    faults=$(sed -n -E 's|.* oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+) .*|\1|p' <<<"$last")
    outcome="no report"
    if [ "${faults:-0/0/0}" != 0/0/0 ] || ! grep -q '^INFO: exiting: 0 ' "$log" \
        || grep -q -E '^==[0-9]+==.*ERROR|^Property broken|^SUMMARY|^CRASH' "$log"; then
        outcome="REPORT (out of memory/time/crash ${faults:-?}), see $log"
        failed=1
    fi
    printf '%-12s %10s %8s %14s %8s %8s %8s  %s\n' "$target" "${cores[$i]}" "$minutes" \
        "${runs:-?}" "$rate" "${cov:-?}" "${ft:-?}" "$outcome"
done
exit "$failed"
