#!/usr/bin/env bash
# Takes the README's pictures of the real window: starts the built program under Xvfb with a
# scratch home directory holding two profiles, and captures its window, at its default size and
# without a frame (Xvfb runs no window manager), into docs/screenshot.png, then again at a
# display scale of 200 % into docs/screenshot@2x.png for high-density displays. The end date is
# the day the pictures are taken.
# Needs a build (scripts/dev.sh run or test) and, beyond the usual packages, imagemagick and
# x11-utils.
#   scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

mkdir "$home/.tavrin"
cat >"$home/.tavrin/tavrin.ini.in" <<'INI'
[main]
tab_count=2
profile_count=2

[tab_0]
name=Ana's birthday
initial_date=1990-05-17

[tab_1]
name=Wedding
initial_date=2015-09-12
INI

export HOME=$home QT_QPA_PLATFORM=xcb
for scale in 1 2; do
    output=docs/screenshot.png
    [ "$scale" = 1 ] || output=docs/screenshot@${scale}x.png
    # Each picture from the same profiles, not from what the first run saved.
    cp "$home/.tavrin/tavrin.ini.in" "$home/.tavrin/tavrin.ini"
    QT_SCALE_FACTOR=$scale tests/run_in_xvfb.sh bash -c '
        LC_ALL=en_US.UTF-8 "$1" & program=$!
        for _ in $(seq 50); do
            window=$(xwininfo -root -tree | awk "/\"Tavrin\": \(\"tavrin\"/ { print \$1 }")
            [ -n "$window" ] && break
            sleep 0.1
        done
        sleep 1
        import -window "$window" "$2"
        kill "$program"
    ' capture "$build/tavrin" "$output"
    echo "wrote $output"
done
