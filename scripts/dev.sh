#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavrin, builds it and then starts it, tests it or packages it.
#   scripts/dev.sh run       install what is missing, build the program alone, start it
#   scripts/dev.sh build     install what is missing, build
#   scripts/dev.sh test      install what is missing, build, run the whole test suite, then build
#                            and run it again under AddressSanitizer and UndefinedBehaviorSanitizer,
#                            then build the fuzz targets with clang and run each on its corpus
#                            and on a fixed number of new inputs (tests/fuzz; skipped, with one
#                            line naming what is missing, only outside CI where clang cannot be
#                            installed), then build for Windows and run the Windows tests under Wine (see
#                            scripts/windows.sh: skipped, with one line saying why, only when the
#                            toolkit for Windows is not cached and there is no time to build it)
#                            each pass ends with what its tests skipped and why; test ends with
#                            one line per pass (Linux, sanitizers, fuzzing, Windows) and its minutes, also
#                            when a pass fails
#   scripts/dev.sh sanitize  only the second half of test: the suite under the sanitizers
#   scripts/dev.sh package   install what is missing, build, write build/tavrin_VERSION_amd64.deb
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
run | build | test | sanitize | package) ;;
*)
    echo "usage: $0 run|build|test|sanitize|package" >&2
    exit 2
    ;;
esac

scripts/install-packages.sh scripts/debian-packages.txt

# The passes of a test run and their minutes, printed when the run ends, however it ends.
passes=() pass= pass_start=
minutes() {
    local seconds=$((SECONDS - pass_start))
    echo "$((seconds / 60)).$((seconds % 60 * 10 / 60)) min"
}
begin_pass() {
    pass=$1 pass_start=$SECONDS
}
end_pass() {
    passes+=("$pass pass: ${1:-$(minutes)}")
    pass=
}
report_passes() {
    [ -z "$pass" ] || end_pass "failed after $(minutes)"
    printf '\n'
    printf '%s\n' "${passes[@]}"
    pass_start=0
    echo "whole run: $(minutes)"
}

sanitize() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON
    cmake --build build-asan
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
    scripts/list-skips.sh build-asan
}

# The fuzz targets in build-fuzz/ (tests/fuzz), each over its corpus and then a fixed number of
# new inputs from a fixed seed. Prints the line that skips the pass when clang or its libFuzzer
# runtime is missing and cannot be installed; in CI that fails instead.
fuzz() {
    local missing=() package
    scripts/install-packages.sh scripts/fuzz-packages.txt || [ -z "${CI:-}" ] || return 1
    while read -r package; do
        case "$package" in '' | '#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done <scripts/fuzz-packages.txt
    if [ ${#missing[@]} -gt 0 ]; then
        [ -z "${CI:-}" ] || return 1
        echo "Fuzz pass skipped: ${missing[*]} not installed"
        return
    fi
    scripts/build-fuzz.sh
    ctest --test-dir build-fuzz --output-on-failure -j 4
}

if [ "$mode" = sanitize ]; then
    sanitize
    exit
fi

if [ "$mode" = test ]; then
    trap report_passes EXIT
    begin_pass Linux
fi

# build/ is what the package is made from, so it is compiled and linked as Debian builds its
# own packages: dpkg-buildflags with every hardening feature (PIE, stack protector,
# _FORTIFY_SOURCE, full RELRO and BIND_NOW). The flags go into the cache on every run, so the
# tests check the very binary the package ships. The sanitizer build keeps its own flags.
buildflag() {
    DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS=$(buildflag CPPFLAGS) $(buildflag CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(buildflag LDFLAGS)"

if [ "$mode" = run ]; then
    # The program alone: nothing optional (tests, packaging checks) can keep it from starting.
    cmake --build build --target tavrin
    exec build/tavrin
fi
cmake --build build

case "$mode" in
test)
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    scripts/list-skips.sh build
    end_pass
    begin_pass Sanitizer
    sanitize
    end_pass
    begin_pass Fuzz
    fuzz_log=build/fuzz-pass.log
    fuzz | tee "$fuzz_log"
    if grep -q '^Fuzz pass skipped' "$fuzz_log"; then
        end_pass skipped
    else
        end_pass
    fi
    begin_pass Windows
    windows_log=build/windows-pass.log
    scripts/windows.sh ci "$SECONDS" | tee "$windows_log"
    if grep -q '^Windows pass skipped' "$windows_log"; then
        end_pass skipped
    else
        end_pass
    fi
    ;;
package)
    (cd build && cpack -G DEB)
    ;;
esac
