#!/usr/bin/env bash
# Runs a fuzz target over its corpus, then on new inputs, with what libFuzzer finds going into
# a folder of its own, emptied first; a failing input is left beside that folder.
#   run.sh TARGET CORPUS FOUND [LIBFUZZER OPTION...]
set -euo pipefail

target=$1 corpus=$2 found=$3
shift 3
rm -rf "$found"
mkdir -p "$found"
source "$(dirname "$0")/options.sh"
exec "$target" "${fuzz_options[@]}" -seed=1 "-artifact_prefix=$found-" "$@" "$found" "$corpus"
