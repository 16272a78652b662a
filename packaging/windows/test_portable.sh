#!/usr/bin/env bash
# The portable zip as a user meets it, under Wine in a fresh prefix: unpacked, the program
# started from its folder, a profile added, the window moved, resized and closed as a window
# manager closes it; the settings file in the Windows profile folder then holds what was shown,
# and the next start brings it back, also after runs that start and end maximized; a start beside
# it brings that window forward and ends. On a Spanish system the program's and the toolkit's
# catalogs are found as the program looks for them (CATALOGCHECK), from any working folder;
# started from a Command Prompt the program answers in its console, and "tavrin" there is the
# console companion, which the console waits for and which starts the window without waiting. Runs under tests/run_in_xvfb.sh --window-manager.
#   test_portable.sh ZIP CATALOGCHECK WORKDIR
set -euo pipefail

zip=$1 catalogcheck=$2
source "$(dirname "$0")/wine-session.sh"
[ -f "$zip" ] || fail "no $zip; build the target windows_packages first"
wine_session_start "$3"

mkdir "$session_dir/unpacked" "$session_dir/locales"
(cd "$session_dir/unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
folder=$session_dir/unpacked/$(basename "$zip" .zip)

# start: starts the program from its folder, as Explorer does; sets tavrin and window.
start() {
    (cd "$folder" && exec env LC_ALL="$wine_language" "$wine" tavrin.exe) &
    tavrin=$!
    window=$(find_window Tavrin 60) || fail "the program showed no window"
}

# ini GROUP KEY: a value of the settings file.
ini() {
    awk -v group="[$1]" -v key="$2" '
        { sub(/\r$/, "") }
        /^\[/ { in_group = ($0 == group); next }
        in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$settings"
}

# geometry WINDOW: the window's position and size as the X server has them.
geometry() {
    xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | paste -sd' '
}

# A copy of the catalog check beside tavrin.exe, on a Mexican Spanish system, started from the
# folder as Explorer starts tavrin.exe and from another folder as Win+R, a console or a user's
# shortcut may: both catalogs fall back from es_MX to es.
cp "$catalogcheck" "$folder/"
for working_dir in "$folder" "$session_dir"; do
    catalogs=$(cd "$working_dir" &&
        env LC_ALL=es_MX.UTF-8 "$wine" "$folder/$(basename "$catalogcheck")" | tr -d '\r') ||
        fail "the catalog check did not run in $working_dir"
    for expected in locale=es_MX "program=Nuevo perfil" toolkit=Cancelar; do
        grep -qxF "$expected" <<<"$catalogs" ||
            fail "expected $expected from the catalogs started in $working_dir: $catalogs"
    done
done
rm "$folder/$(basename "$catalogcheck")"

# Started from a Command Prompt in a terminal, the program answers in that console, in any
# language: Wine hands the console's UTF-16 on to the terminal in the Unix locale's UTF-8, for
# which the locales are compiled here.
for locale in en_US es_ES; do
    localedef -i $locale -f UTF-8 "$session_dir/locales/$locale.UTF-8" >/dev/null 2>&1 ||
        [ -f "$session_dir/locales/$locale.UTF-8/LC_CTYPE" ] || fail "cannot compile the $locale locale"
done
# in_console LOCALE COMMANDS: what the commands, run by cmd /c in the folder, write to its
# console in a terminal; the status is cmd's, which is the last command's.
in_console() {
    (cd "$folder" && LOCPATH=$session_dir/locales LC_ALL=$1 \
        script -qec "$wine cmd /c '$2'" /dev/null) </dev/null | tr -d '\r' |
        sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g'
}
version=$(basename "$folder")
version=${version#tavrin-}
version=${version%-windows-x64}
answer=$(in_console en_US.UTF-8 "tavrin.exe --version")
[ "$answer" = "Tavrin $version" ] || fail "tavrin.exe --version in a console printed \"$answer\""
answer=$(in_console es_ES.UTF-8 "tavrin.exe --help")
grep -qxE "  -v, --version +Muestra la versión y termina\." <<<"$answer" ||
    fail "tavrin.exe --help in a Spanish console printed \"$answer\""
answer=$(in_console en_US.UTF-8 "tavrin.exe --no-such-option") &&
    fail "an unknown option ended with status 0"
grep -qxF "tavrin: Unknown option 'no-such-option'." <<<"$answer" ||
    fail "an unknown option in a console printed \"$answer\""

# Typed as "tavrin", the name finds the console companion tavrin.com first (PATHEXT), which
# answers the command line itself: the console waits for it, gets all it prints before the next
# command, and its status. The toolkit's options are read as the window would read them.
pathext=$(run_wine cmd /c echo %PATHEXT% 2>/dev/null | tr -d '\r')
[[ ${pathext^^} == *.COM*.EXE* ]] || fail "PATHEXT does not put .COM before .EXE: $pathext"
status=0
answer=$(in_console en_US.UTF-8 "tavrin --between 2024-13-01") || status=$?
[ "$status" -eq 1 ] || fail "tavrin --between 2024-13-01 ended with status $status"
[ "$answer" = "tavrin: “2024-13-01” is not a date of the form YYYY-MM-DD." ] ||
    fail "tavrin --between 2024-13-01 printed \"$answer\""
answer=$(in_console es_ES.UTF-8 "tavrin -style fusion --no-such-option") &&
    fail "an unknown option after the toolkit's ended with status 0"
grep -qxF "tavrin: Opción desconocida «no-such-option»." <<<"$answer" ||
    fail "an unknown option after the toolkit's printed \"$answer\""
expected=$(cd "$folder" && run_wine tavrin.exe --between 1980-03-15 2014-06-01 | tr -d '\r')
[ "$(wc -l <<<"$expected")" -eq 8 ] || fail "tavrin.exe --between printed \"$expected\""
answer=$(in_console en_US.UTF-8 "tavrin --between 1980-03-15 2014-06-01 & echo next command")
[ "$answer" = "$expected"$'\n'"next command" ] ||
    fail "tavrin --between in a console printed \"$answer\", not \"$expected\" before the next command"

settings=$(profile_folder)/.tavrin/tavrin.ini
[ ! -e "$settings" ] || fail "a fresh prefix has a settings file already"

start
xdotool key --clearmodifiers ctrl+t
# Neither the default size nor a place the window manager would choose.
xdotool windowsize --sync "$window" 610 470
xdotool windowmove --sync "$window" 120 90
sleep 1
shown=$(geometry "$window")
close_and_wait "$window" "$tavrin"

[ -f "$settings" ] || fail "no settings file $settings"
grep -q $'\r$' "$settings" || fail "the settings file does not have Windows line ends"
[ "$(ini main tab_count)" = 2 ] || fail "tab_count is $(ini main tab_count), two tabs were shown"
[ "$(ini main profile_count)" = 2 ] || fail "profile_count is $(ini main profile_count)"
for tab in tab_0 tab_1; do
    [ "$(ini $tab name)" = "New profile" ] || fail "$tab is named \"$(ini $tab name)\""
done
[ "$(ini main size)" = "@Size(610 470)" ] || fail "the size saved is $(ini main size)"
saved_position=$(ini main position)

start
[ "$(geometry "$window")" = "$shown" ] ||
    fail "the window came back at $(geometry "$window"), it was closed at $shown"

# A second start while the program runs shows no window of its own: the running one comes back
# from the task bar and the second ends with success.
xdotool windowminimize --sync "$window"
status=0
(cd "$folder" && exec env LC_ALL="$wine_language" timeout 60 "$wine" tavrin.exe) || status=$?
[ "$status" -eq 0 ] || fail "a second start ended with status $status"
sleep 1
visible=$(xdotool search --onlyvisible --name '^Tavrin$' | paste -sd' ')
[ "$visible" = "$window" ] || fail "after a second start the windows titled Tavrin are: $visible"
# One more profile beside the two restored ones, to see them in the next save.
xdotool key --clearmodifiers ctrl+t
sleep 1
close_and_wait "$window" "$tavrin"
[ "$(ini main tab_count)" = 3 ] || fail "tab_count after the restart is $(ini main tab_count)"
[ "$(ini main profile_count)" = 3 ] || fail "profile_count after the restart is $(ini main profile_count)"
[ "$(ini main position)" = "$saved_position" ] ||
    fail "the position moved from $saved_position to $(ini main position)"

# Maximized by the window manager in the first of three runs, and started maximized in the
# others: each run keeps the place and size the window returns to.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
for run in 1 2 3; do
    start
    if [ $run = 1 ]; then
        wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    fi
    for _ in $(seq 50); do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$WIDTH" -gt $((screen_width - 20)) ] && [ "$HEIGHT" -gt $((screen_height - 80)) ] && break
        sleep 0.2
    done
    [ "$WIDTH" -gt $((screen_width - 20)) ] || fail "the window is not maximized in run $run"
    close_and_wait "$window" "$tavrin"
    [ "$(ini main maximized)" = true ] || fail "maximized is $(ini main maximized) after run $run"
    [ "$(ini main position)" = "$saved_position" ] ||
        fail "run $run maximized moved the position from $saved_position to $(ini main position)"
    [ "$(ini main size)" = "@Size(610 470)" ] || fail "run $run maximized saved the size $(ini main size)"
done
# The saved profiles through the companion: the whole report, as tavrin.exe writes it to a pipe,
# before the next command.
expected=$(cd "$folder" && run_wine tavrin.exe --report | tr -d '\r')
[ "$(grep -cx "New profile" <<<"$expected")" -eq 3 ] || fail "tavrin.exe --report printed \"$expected\""
answer=$(in_console en_US.UTF-8 "tavrin --report & echo next command")
[ "$answer" = "$expected"$'\n'"next command" ] ||
    fail "tavrin --report in a console printed \"$answer\", not \"$expected\" before the next command"

# With no option, "tavrin" starts the window's program and returns at once, the window open;
# the window then saves as ever when closed.
(cd "$folder" && exec env LC_ALL="$wine_language" timeout 30 "$wine" cmd /c tavrin) ||
    fail "tavrin with no option did not return while its window opened"
window=$(find_window Tavrin 60) || fail "tavrin with no option showed no window"
program=$(xdotool getwindowpid "$window") || fail "the window names no process"
xdotool key --clearmodifiers ctrl+t
sleep 1
wmctrl -i -c "$window"
timeout 30 tail --pid="$program" -f /dev/null || fail "the window started by tavrin did not end"
[ "$(ini main tab_count)" = 4 ] || fail "tab_count after the start by tavrin is $(ini main tab_count)"
echo "started, saved and restored in $SECONDS s"
