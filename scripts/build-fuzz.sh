#!/usr/bin/env bash
# Configures and builds build-fuzz/: the program and its fuzz targets, compiled by clang for
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer. Shared by dev.sh and fuzz.sh.
#   scripts/build-fuzz.sh
set -euo pipefail

cd "$(dirname "$0")/.."
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIN_FUZZ=ON >/dev/null
cmake --build build-fuzz
