#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/, clang with libFuzzer and the sanitizers) and runs the
# targets named (all five when none is) for the given minutes, side by side, each from its
# corpus in tests/fuzz/; prints the inputs each ran, their rate and the coverage reached. A
# target named as TARGET:N runs on N processors; the others share out what is left, the first
# named taking what does not divide evenly. A target with more than one processor runs that
# many fuzzing processes at once, which pool what they find. With -n, a target stops once it
# has run that many inputs, or when the minutes are over if that comes first. New inputs go to
# build-fuzz/long/TARGET, and an input that broke a target to build-fuzz/long/TARGET-crash-...
# (copy it into the corpus once the fault is mended).
#   scripts/fuzz.sh [-j PROCESSORS] [-n INPUTS] [MINUTES] [TARGET[:N]...]
#                                                      5 processors, 10 minutes, no input limit
set -euo pipefail

cd "$(dirname "$0")/.."
processors=5
inputs=
while [ $# -gt 0 ]; do
    case $1 in
    -j) processors=$2 ;;
    -n) inputs=$2 ;;
    *) break ;;
    esac
    shift 2
done
minutes=${1:-10}
shift || true
given=("$@")
[ ${#given[@]} -gt 0 ] || given=(store datetext channel commandline profilelist)
targets=()
cores=()
left=$processors
sharing=0
for i in "${!given[@]}"; do
    targets[$i]=${given[$i]%%:*}
    cores[$i]=
    if [ "${given[$i]}" != "${targets[$i]}" ]; then
        cores[$i]=${given[$i]#*:}
        left=$((left - cores[$i]))
    else
        sharing=$((sharing + 1))
    fi
done
shared=0
for i in "${!targets[@]}"; do
    if [ -z "${cores[$i]}" ]; then
        cores[$i]=$((left / sharing + (shared < left % sharing)))
        shared=$((shared + 1))
    fi
    if [ "$left" -lt 0 ] || [ "${cores[$i]}" -lt 1 ]; then
        echo "fuzz.sh: $processors processors cannot run ${given[*]} at once" >&2
        exit 1
    fi
done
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
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    mkdir -p "$long/$target"
    build-fuzz/tests/fuzz/fuzz_$target "${fuzz_options[@]}" "-fork=${cores[$i]}" ${inputs:+"-runs=$inputs"} \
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
    rate=? ran=?
    if [ -n "$runs" ] && [ -n "$seconds" ] && [ "$seconds" -gt 0 ]; then
        rate=$((runs / seconds))
        ran=$(((seconds + 30) / 60))
    fi
    faults=$(sed -n -E 's|.* oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+) .*|\1|p' <<<"$last")
    outcome="no report"
    if [ "${faults:-0/0/0}" != 0/0/0 ] || ! grep -q '^INFO: exiting: 0 ' "$log" \
        || grep -q -E '^==[0-9]+==.*ERROR|^Property broken|^SUMMARY|^CRASH' "$log"; then
        outcome="REPORT (out of memory/time/crash ${faults:-?}), see $log"
        failed=1
    fi
    printf '%-12s %10s %8s %14s %8s %8s %8s  %s\n' "$target" "${cores[$i]}" "$ran" \
        "${runs:-?}" "$rate" "${cov:-?}" "${ft:-?}" "$outcome"
done
exit "$failed"
