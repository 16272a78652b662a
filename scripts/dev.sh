#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrin, builds it and then either starts it or runs the tests.
#   scripts/dev.sh run     install what is missing, build, start the program
#   scripts/dev.sh test    install what is missing, build, run the whole test suite, then build
#                          and run it again under AddressSanitizer and UndefinedBehaviorSanitizer,
#                          then build for Windows and run the Windows tests under Wine (see
#                          scripts/windows.sh: skipped, with one line saying why, only when the
#                          toolkit for Windows is not cached and there is no time to build it)
#   scripts/dev.sh sanitize   only the second half of test: the suite under the sanitizers
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
run | test | sanitize) ;;
*)
    echo "usage: $0 run|test|sanitize" >&2
    exit 2
    ;;
esac

scripts/install-packages.sh scripts/debian-packages.txt

sanitize() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON
    cmake --build build-asan
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
}

if [ "$mode" = sanitize ]; then
    sanitize
    exit
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

case "$mode" in
run) exec build/tavrin ;;
test)
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    sanitize
    scripts/windows.sh ci "$SECONDS"
    ;;
esac
