#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it with the repository's
# .clang-format, and names the places.
#   check_format.sh SOURCE_DIR
set -euo pipefail

cd "$1"
folders=()
for folder in src tests bench; do
    [ -d "$folder" ] && folders+=("$folder")
done
mapfile -t sources < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' | sort)
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: no sources found" >&2; exit 1; }
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} sources formatted"
