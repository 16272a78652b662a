#!/usr/bin/env bash
# Runs a command as a client of an X server of its own: Xvfb, on a display number that the
# server itself chose, with a private authority file, optionally with a window manager in it.
# The server and the window manager end with the command, however it ends.
#   tests/run_in_xvfb.sh [--window-manager] COMMAND [ARGUMENTS...]
# Exits with the command's status; the command sees DISPLAY and XAUTHORITY.
set -euo pipefail

window_manager=false
if [ "${1:-}" = --window-manager ]; then
    window_manager=true
    shift
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [--window-manager] COMMAND [ARGUMENTS...]" >&2
    exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-xvfb.XXXXXX")
server_pid= manager_pid= command_pid=
stop() {
    local pid
    for pid in "$command_pid" "$manager_pid" "$server_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$dir"
}
trap stop EXIT
# A signal ends the command first, through the trap on EXIT, with the status a shell reports.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# fail MESSAGE LOG: stops with the message and the log of what did not start.
fail() {
    echo "run_in_xvfb.sh: $1" >&2
    cat "$dir/$2" >&2
    exit 1
}

# The server's cookie goes into its own file and the clients' one: the server takes every
# entry of its file whatever display it names, the clients look for their display's.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$dir/server.auth"
: >"$dir/client.auth"
xauth -q -f "$dir/server.auth" add :0 . "$cookie"
export XAUTHORITY=$dir/client.auth

# Xvfb takes the first display number that is free, claiming it as one step, and writes the
# number to the descriptor only once it accepts clients; should it fail, the pipe ends empty.
# A server that resets when its last client has gone refuses whoever connects meanwhile, as a
# test's next program does: it never resets. Should the launcher be killed outright, the
# parent-death signal still ends the server and the window manager.
mkfifo "$dir/display"
setpriv --pdeathsig TERM Xvfb -displayfd 3 -noreset -auth "$dir/server.auth" -nolisten tcp \
    -screen 0 1280x1024x24 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
server_pid=$!
number=
read -r number <"$dir/display" || true
[ -n "$number" ] || fail "Xvfb did not start" xvfb.log
export DISPLAY=:$number
xauth -q add "$DISPLAY" . "$cookie"

if $window_manager; then
    # A home of its own, so that nothing of the user's configures it. Openbox takes the screen,
    # and tools such as wmctrl see it, before it manages windows: one mapped in between is never
    # shown. It runs its start-up command only once it manages them, which is what is waited
    # for. It parses the command as a shell would, hence the quotes around the path.
    started=$dir/openbox.started
    HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache XDG_DATA_HOME=$dir/data \
        setpriv --pdeathsig TERM openbox --sm-disable \
        --startup "touch '${started//\'/\'\\\'\'}'" >"$dir/openbox.log" 2>&1 &
    manager_pid=$!
    until [ -e "$started" ]; do
        kill -0 "$manager_pid" 2>/dev/null || fail "the window manager did not start" openbox.log
        [ "$SECONDS" -lt 60 ] || fail "the window manager did not start within a minute" \
            openbox.log
        sleep 0.1
    done
fi

# In the background, so that a signal reaches the traps while the command runs; its standard
# input is kept, which a command started so would otherwise lose.
status=0
"$@" 0<&0 &
command_pid=$!
wait "$command_pid" || status=$?
command_pid=
exit "$status"
