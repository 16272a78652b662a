#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own, never the user's ~/.wine. The
# Windows build's CTest runs every test program through it (as the cross-compiling emulator).
#   scripts/wine-run.sh [--alone] PREFIX DLLDIRS PROGRAM [ARGS...]
#       runs PROGRAM in the Wine prefix PREFIX (made on first use), its DLLs also looked for in
#       DLLDIRS, Unix folders separated by ':' (may be empty); exits with the program's status.
#       With --alone the program is the only one in the prefix, and its Wine server is waited
#       for: Wine's desktop stays on the X display it started with, so programs that each get a
#       display of their own take turns in a prefix of their own.
#   scripts/wine-run.sh --stop PREFIX
#       ends the prefix's Wine server and whatever still runs in it
set -euo pipefail
source "$(dirname "$0")/wine-loader.sh"

if [ "${1:-}" = --stop ]; then
    [ $# -eq 2 ] || {
        echo "usage: $0 --stop PREFIX" >&2
        exit 2
    }
    if [ -d "$2" ]; then
        WINEPREFIX=$2 wineserver -k 2>/dev/null || true
    fi
    exit 0
fi
alone=false
if [ "${1:-}" = --alone ]; then
    alone=true
    shift
fi
if [ $# -lt 3 ]; then
    echo "usage: $0 [--alone] PREFIX DLLDIRS PROGRAM [ARGS...] | --stop PREFIX" >&2
    exit 2
fi
prefix=$1 dll_dirs=$2
shift 2

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and offering to fetch them would wait for a click.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine keeps the Unix values of a few variables from its programs, the toolkit's QT_* among
# them, and hands WINE<name> on as <name> instead.
for name in $(compgen -e); do
    case "$name" in QT_*) export "WINE$name=${!name}" ;; esac
done
# Qt Test writes to the debugger when no console is attached, which reaches no pipe.
export WINEQT_FORCE_STDERR_LOGGING=1

# The Z: drive is the Unix root in every new prefix.
windows_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}
wine_path=
IFS=':' read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do
    [ -n "$dir" ] && wine_path+="${wine_path:+;}$(windows_path "$dir")"
done
export WINEPATH=$wine_path

# Tests share the prefix and may start together: the first makes it, the others wait. The Wine
# server and the services that the first program starts outlive it, holding on to its output:
# started here, away from any test's pipes, they keep no test waiting for them. Unless the
# program runs alone, they stay for half a minute after the last program has ended (or until
# --stop), so that the next test finds them ready.
mkdir -p "$(dirname "$prefix")"
# What readying the prefix prints, each step traced, is shown only when it fails; the programs
# that stay running keep the log open, so it is a file, never a pipe.
setup_log=$(mktemp "${TMPDIR:-/tmp}/wine-run-setup.XXXXXX")
set +e
(
    set -ex
    flock 9
    # What stays running must not hold the lock. A prefix that the 64-bit loader did not make
    # (one left by a build that ran Wine's 32-bit half) is made afresh.
    stamp=$prefix/.made-by-wine64
    if [ -f "$prefix/system.reg" ] && [ ! -f "$stamp" ]; then
        wineserver -k || true
        rm -rf "$prefix"
    fi
    if [ ! -f "$prefix/system.reg" ]; then
        "$wine" wineboot --init 9>&-
        wineserver -w
        touch "$stamp"
    fi
    if $alone; then
        wineserver 9>&-
    else
        wineserver -p30 9>&- || [ $? -eq 2 ] # 2: it runs already
    fi
    "$wine" cmd /c exit 9>&-
) 9>"$prefix.lock" </dev/null >"$setup_log" 2>&1
setup_status=$?
set -e
if [ $setup_status -ne 0 ]; then
    echo "wine-run.sh: readying the Wine prefix $prefix failed with status $setup_status:" >&2
    cat "$setup_log" >&2
    rm -f "$setup_log"
    exit 1
fi
rm -f "$setup_log"

if $alone; then
    status=0
    "$wine" "$@" || status=$?
    wineserver -w
    exit $status
fi
exec "$wine" "$@"
