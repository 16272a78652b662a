#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it with the repository's
# .clang-format, and names the places. Build folders (build*) and hidden folders are skipped.
#   check_format.sh SOURCE_DIR
set -euo pipefail

cd "$1"
mapfile -t sources < <(find . \( -path './build*' -o -path './.*' \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: no sources found" >&2; exit 1; }
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} sources formatted"
