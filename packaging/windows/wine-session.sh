# shellcheck shell=bash
# Sourced by the tests that run the packaged program under Wine: a fresh Wine prefix of the
# test's own below the build folder, and the driving of windows as a person does. The test runs
# in an X server of its own with a window manager (tests/run_in_xvfb.sh --window-manager). The
# Wine server is stopped when the test ends; the prefix, over 1 GB, is removed when it passed.
#   source wine-session.sh; wine_session_start WORKDIR

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-loader.sh"

wine_session_start() {
    session_dir=$1
    rm -rf "$session_dir"
    mkdir -p "$session_dir/home"
    # Wine links the profile's Desktop and Documents to folders of HOME: the test's own, so
    # that nothing of the real user's is seen or touched.
    export HOME=$session_dir/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    export WINEPREFIX=$session_dir/prefix WINEARCH=win64 WINEDEBUG=-all
    # Nothing here needs Wine's .NET or HTML engines; asking to install them would block.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # The system language of the Windows programs: English unless a test asks for another.
    # The shell itself need not know it (and has no such locale installed).
    wine_language=en_US.UTF-8
    trap wine_session_end EXIT
    trap "exit 143" TERM INT

    wmctrl -m >/dev/null 2>&1 || fail "no window manager runs in the X server"

    local start=$SECONDS
    "$wine" wineboot --init >"$session_dir/wineboot.log" 2>&1 || fail "wineboot failed"
    wineserver --wait
    echo "created the Wine prefix in $((SECONDS - start)) s"
}

wine_session_end() {
    local status=$?
    wineserver --kill >/dev/null 2>&1 || true
    if [ "$status" -eq 0 ]; then
        rm -rf "$WINEPREFIX"
    else
        echo "the Wine prefix is kept for a look: $WINEPREFIX" >&2
    fi
    exit "$status"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run_wine ARGUMENTS...: wine in the system language wine_language.
run_wine() {
    env LC_ALL="$wine_language" "$wine" "$@"
}

# windows_path_to_unix PATH: the host's path of a path inside the prefix.
windows_path_to_unix() {
    "$wine" winepath --unix "$1" 2>/dev/null
}

# profile_folder: the host's path of the Windows user's profile folder (%USERPROFILE%).
profile_folder() {
    local windows
    windows=$(run_wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')
    windows_path_to_unix "$windows"
}

# find_window TITLE [SECONDS]: the id of the visible window whose whole title matches the
# regular expression TITLE, once it is there.
find_window() {
    local title=$1 limit=${2:-60} id
    for _ in $(seq $((limit * 5))); do
        # Compared here rather than by xdotool, which cannot match titles beyond ASCII.
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [[ $(xdotool getwindowname "$id" 2>/dev/null) =~ ^($title)$ ]]; then
                xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
                # Let the first paint and the window manager's placement settle.
                sleep 1
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# close_and_wait WINDOW PID: asks the window to close as the window manager's close button
# does, then waits for the process to end and fails unless it ended well.
close_and_wait() {
    local window=$1 pid=$2 status=0
    wmctrl -i -c "$window"
    timeout 30 tail --pid="$pid" -f /dev/null || fail "the program did not end after the close request"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
