#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrin, builds it and then either starts it or runs the tests.
#   scripts/dev.sh run     install what is missing, build, start the program
#   scripts/dev.sh test    install what is missing, build, run the whole test suite
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
run | test) ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

scripts/install-packages.sh scripts/debian-packages.txt

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

case "$mode" in
run) exec build/tavrin ;;
test) ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
esac
