#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrin, builds it and then either starts it or runs the tests.
#   scripts/dev.sh run     install what is missing, build, start the program
#   scripts/dev.sh test    install what is missing, build, run the whole test suite, then build
#                          and run it again under AddressSanitizer and UndefinedBehaviorSanitizer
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

missing=()
while read -r package; do
    case "$package" in '' | '#'*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done <scripts/debian-packages.txt

if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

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
    ;;
esac
