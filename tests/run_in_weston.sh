#!/usr/bin/env bash
# Runs a command as a client of its own headless Wayland compositor: weston with the headless
# backend, in a private runtime directory that goes with it.
#   tests/run_in_weston.sh COMMAND [ARGUMENTS...]
set -euo pipefail

runtime=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-weston.XXXXXX")
chmod 700 "$runtime"
socket=tavrin-test-$$
weston_pid=
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
    --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not open its socket" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
"$@"
