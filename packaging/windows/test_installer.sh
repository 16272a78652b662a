#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix, as a user and as Windows see it: its texts follow
# the system's language; a silent install puts exactly the portable folder's files into Program
# Files with a Start-menu shortcut, an App Paths entry and an entry among the installed apps; the
# installed program starts and saves its settings; a silent update and a silent uninstall while
# it runs close it (it saves) and wait for it, one that will not close fails the install, which
# then changes nothing, and run by a person the installer asks first and may be cancelled; a
# silent uninstall takes away all it installed, waits until it is done and leaves the
# settings; an update goes where the earlier installation is, takes away
# what the earlier version installed and this one does not, and does not go back to an older
# version unasked. The other versions are made here from the portable folder with the same
# installer script (INSTALLER: cmake, installer.cmake, makensis, tavrin.nsi and the icon).
# Runs under tests/run_in_xvfb.sh --window-manager.
#   test_installer.sh SETUP PORTABLE_FOLDER SHORTCUTINFO VERSION INSTALLER... WORKDIR
set -euo pipefail

setup=$1 portable=$2 shortcutinfo=$3 version=$4
make_installer=("${@:5:5}")
source "$(dirname "$0")/wine-session.sh"

# answer_installer SETUP KEY UNASKED: runs the installer as a person does and answers its first
# question with KEY; status is then how it ended. UNASKED is the failure when no question comes.
answer_installer() {
    local installer
    run_wine "$1" &
    installer=$!
    find_window "Tavrin Setup ?" 60 >/dev/null || fail "$3"
    xdotool key --clearmodifiers "$2"
    status=0
    wait "$installer" || status=$?
}

# is_64_bit_program FILE: whether FILE is a 64-bit Windows program, as the installer and its
# uninstaller must be (Wine runs them with its 64-bit half alone).
is_64_bit_program() {
    [[ $(file -b "$1") == "PE32+ executable (GUI) x86-64"* ]]
}
is_64_bit_program "$setup" || fail "the installer is not a 64-bit program: $(file -b "$setup")"
wine_session_start "${10}"

# The system's language picks the installer's texts, as its window title shows; English
# is also what any other language gets.
for case in "en_US.UTF-8=Tavrin Setup" "es_ES.UTF-8=Instalación de Tavrin" \
    "es_MX.UTF-8=Instalación de Tavrin" "de_DE.UTF-8=Tavrin Setup"; do
    locale=${case%%=*} caption=${case#*=}
    env LC_ALL="$locale" "$wine" "$setup" >/dev/null 2>&1 &
    installer=$!
    # The installer's window title ends in a space.
    find_window "$caption ?" 60 >/dev/null || fail "no window \"$caption\" under $locale"
    wineserver --kill
    wait "$installer" || true
done

run_wine "$setup" /S || fail "the silent install failed"
wineserver --wait

# The registry's 64-bit view, where the 64-bit installer writes, whatever reg.exe's own word size.
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrin'
# read_entry: reads the uninstall entry, whose values value NAME then gives.
read_entry() {
    entry=$(run_wine reg query "$key" /reg:64 2>/dev/null | tr -d '\r') || fail "no uninstall entry $key"
}
value() {
    sed -n "s/^[[:space:]]*$1[[:space:]]\+REG_[A-Z]\+[[:space:]]\+//p" <<<"$entry"
}
read_entry
install_dir=$(value InstallLocation)
[ -n "$install_dir" ] || fail "the uninstall entry has no InstallLocation"
program_files=$(run_wine cmd /c echo %ProgramW6432% 2>/dev/null | tr -d '\r')
[ "$install_dir" = "$program_files\\Tavrin" ] || fail "installed into $install_dir"
for expected in "DisplayName=Tavrin" "DisplayVersion=$version" "Publisher=Tavrin Works" \
    "URLInfoAbout=https://www.tavrinworks.org/tavrin/" "DisplayIcon=$install_dir\\tavrin.exe,0" \
    "UninstallString=\"$install_dir\\uninstall.exe\" _?=$install_dir" \
    "QuietUninstallString=\"$install_dir\\uninstall.exe\" /S _?=$install_dir"; do
    name=${expected%%=*}
    [ "$(value "$name")" = "${expected#*=}" ] ||
        fail "$name is \"$(value "$name")\", expected \"${expected#*=}\""
done
[[ $(value InstallDate) =~ ^20[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])$ ]] ||
    fail "InstallDate is \"$(value InstallDate)\""
# Win+R finds the program by its name.
app_paths=$(run_wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\tavrin.exe' \
    /reg:64 2>/dev/null | tr -d '\r') || fail "no App Paths entry for tavrin.exe"
grep -qxE "[[:space:]]+\(Default\)[[:space:]]+REG_SZ[[:space:]]+${install_dir//\\/\\\\}\\\\tavrin.exe" \
    <<<"$app_paths" || fail "the App Paths entry is $app_paths"

installed=$(windows_path_to_unix "$install_dir")
is_64_bit_program "$installed/uninstall.exe" ||
    fail "the uninstaller is not a 64-bit program: $(file -b "$installed/uninstall.exe")"
(cd "$portable" && find . -type f | sort) >"$session_dir/expected-files"
(cd "$installed" && find . -type f ! -name uninstall.exe ! -name installed-files.txt | sort) \
    >"$session_dir/installed-files"
diff -u "$session_dir/expected-files" "$session_dir/installed-files" ||
    fail "the installed files differ from the portable folder's"
# The list of what was installed, which the uninstaller removes, names exactly those.
tr -d '\r' <"$installed/installed-files.txt" | sed 's|\\|/|g; s|^|./|' | sort |
    diff -u "$session_dir/expected-files" - || fail "installed-files.txt lists other files"
while read -r file; do
    cmp -s "$portable/$file" "$installed/$file" || fail "$file differs from the portable folder's"
done <"$session_dir/expected-files"

# The size Windows shows, in KiB, against what is installed.
size=$(($(value EstimatedSize)))
actual=$(find "$installed" -type f -printf '%s\n' | awk '{ sum += $1 } END { print int(sum / 1024) }')
if ((size - actual > 64 || actual - size > 64)); then
    fail "EstimatedSize is $size KiB, the installed files take $actual KiB"
fi

start_menu=$(run_wine cmd /c echo %ProgramData% 2>/dev/null | tr -d '\r')'\Microsoft\Windows\Start Menu\Programs'
shortcut=$(run_wine "$shortcutinfo" "$start_menu\\Tavrin.lnk" 2>/dev/null | tr -d '\r') ||
    fail "no shortcut $start_menu\\Tavrin.lnk"
for expected in "target=$install_dir\\tavrin.exe" "working_folder=$install_dir" \
    "icon=$install_dir\\tavrin.exe" "icon_index=0"; do
    grep -qxF "$expected" <<<"$shortcut" || fail "the shortcut lacks $expected: $shortcut"
done

# The installed program, started as the shortcut starts it, saves its settings when closed.
(cd "$installed" && exec env LC_ALL="$wine_language" "$wine" tavrin.exe) &
tavrin=$!
window=$(find_window Tavrin 60) || fail "the installed program showed no window"
close_and_wait "$window" "$tavrin"
settings=$(profile_folder)/.tavrin/tavrin.ini
[ -s "$settings" ] || fail "the installed program saved no $settings"

# start_installed: starts the installed program as the shortcut does, adds a profile; sets
# tavrin and window.
start_installed() {
    (cd "$installed" && exec env LC_ALL="$wine_language" "$wine" tavrin.exe) &
    tavrin=$!
    window=$(find_window Tavrin 60) || fail "the installed program showed no window"
    xdotool key --clearmodifiers ctrl+t
    sleep 1
}
# ended_saving TABS: the program has ended well, having saved that many tabs.
ended_saving() {
    local status=0
    timeout 30 tail --pid="$tavrin" -f /dev/null || fail "the program still runs"
    wait "$tavrin" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    tr -d '\r' <"$settings" | grep -qx "tab_count=$1" || fail "the settings do not hold $1 tabs"
}
# quiet_uninstall: runs the uninstall entry's quiet command as Windows does, the line as it
# stands (_?= takes the rest of the line, spaces and all).
quiet_uninstall() {
    local command status=0
    read_entry
    command=$(value QuietUninstallString)
    set -f
    eval "run_wine ${command//\\/\\\\}" || status=$?
    set +f
    return $status
}
# snapshot: every file of the installation with its checksum.
snapshot() {
    (cd "$installed" && find . -type f -exec sha256sum {} + | sort -k 2)
}

# A silent update while the program runs asks it to close, as its close button does: it saves
# the profile just added and ends, and the update goes on. A file that a user made read-only
# is replaced all the same.
start_installed
chmod a-w "$installed/Qt6Core.dll"
run_wine "$setup" /S || fail "the silent update while Tavrin ran failed"
ended_saving 2
[ -w "$installed/Qt6Core.dll" ] || fail "the update left Qt6Core.dll read-only"
cmp -s "$portable/Qt6Core.dll" "$installed/Qt6Core.dll" || fail "the update did not replace Qt6Core.dll"

# One that does not answer (stopped here) makes the silent install fail with its own status,
# having changed nothing; once it runs again it takes the request and ends.
start_installed
before=$(snapshot)
# Wine runs the program in a process of its own, which its window names.
program=$(xdotool getwindowpid "$window") || fail "the window names no process"
kill -STOP "$program"
status=0
run_wine "$setup" /S || status=$?
kill -CONT "$program"
[ "$status" -eq 3 ] || fail "the install beside a Tavrin that did not close ended with $status"
[ "$(snapshot)" = "$before" ] || fail "the install beside a Tavrin that did not close changed files"
ended_saving 3

# The uninstall entry's quiet command while the program runs: it closes, saves, and the
# uninstaller returns once it has removed everything but itself, with its status; its own file
# and the folder go as soon as it has ended. The settings file stays as the program saved it.
start_installed
# Run by a person, the installer asks first; Cancel ends it, with nothing changed.
before=$(snapshot)
answer_installer "$setup" Escape "the installer did not ask to close Tavrin"
[ "$status" -eq 1 ] || fail "the installer cancelled beside a running Tavrin ended with $status"
[ "$(snapshot)" = "$before" ] || fail "the cancelled install changed files"
kill -0 "$(xdotool getwindowpid "$window")" || fail "the cancelled install ended Tavrin"
quiet_uninstall || fail "the silent uninstall failed"
left=$(cd "$installed" && find . -type f ! -name uninstall.exe)
[ -z "$left" ] || fail "the uninstall returned before it had removed $left"
ended_saving 4
for _ in $(seq 50); do
    [ -e "$installed" ] || break
    sleep 0.2
done
[ ! -e "$installed" ] || fail "the uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
# Its helper in the temporary folder, which removed them, goes once it has ended.
temp=$(windows_path_to_unix "$(run_wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')")
for _ in $(seq 50); do
    [ -z "$(find "$temp" -maxdepth 1 -name 'tavrin-uninstall-*')" ] && break
    sleep 0.2
done
[ -z "$(find "$temp" -maxdepth 1 -name 'tavrin-uninstall-*')" ] ||
    fail "the uninstall left $(find "$temp" -maxdepth 1 -name 'tavrin-uninstall-*') in %TEMP%"
! run_wine reg query "$key" /reg:64 >/dev/null 2>&1 || fail "the uninstall left $key"
[ ! -e "$(windows_path_to_unix "$start_menu\\Tavrin.lnk")" ] || fail "the uninstall left the shortcut"
! run_wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\tavrin.exe' /reg:64 \
    >/dev/null 2>&1 || fail "the uninstall left the App Paths entry"

# Two more versions from the portable folder: 9.0.0 with a file that 9.1.0 no longer has.
# Installing 9.1.0 over 9.0.0 removes it; 9.0.0 over 9.1.0 is refused when silent.
make_version() {
    local name=$1 full=$2 folder=$session_dir/$1
    cp -r "$portable" "$folder"
    shift 2
    for extra in "$@"; do
        mkdir -p "$(dirname "$folder/$extra")"
        echo "$extra of $name" >"$folder/$extra"
    done
    "${make_installer[0]}" -DFOLDER="$folder" -DOUTFILE="$session_dir/$name-setup.exe" \
        -DMAKENSIS="${make_installer[2]}" -DSCRIPT="${make_installer[3]}" -DICON="${make_installer[4]}" \
        -DVERSION="$name" -DFULL_VERSION="$full" -P "${make_installer[1]}" >/dev/null ||
        fail "could not make the installer of $name"
}
make_version 9.0.0 9.0.0.0 extras/dropped.dll
make_version 9.1.0 9.1.0.0
run_wine "$session_dir/9.0.0-setup.exe" /S || fail "the silent install of 9.0.0 failed"
[ -f "$installed/extras/dropped.dll" ] || fail "9.0.0 did not install extras\\dropped.dll"
run_wine "$session_dir/9.1.0-setup.exe" /S || fail "the silent update to 9.1.0 failed"
[ ! -e "$installed/extras" ] || fail "the update to 9.1.0 left $(find "$installed/extras")"
! grep -q dropped "$installed/installed-files.txt" || fail "9.1.0 still lists extras\\dropped.dll"
before=$(snapshot)
status=0
run_wine "$session_dir/9.0.0-setup.exe" /S || status=$?
[ "$status" -eq 4 ] || fail "9.0.0 over 9.1.0 ended with $status, not refused"
[ "$(snapshot)" = "$before" ] || fail "the refused downgrade changed files"
read_entry
[ "$(value DisplayVersion)" = 9.1.0 ] || fail "the refused downgrade left $(value DisplayVersion)"
# Asked, the default answer is No: Enter refuses the downgrade too.
answer_installer "$session_dir/9.0.0-setup.exe" Return "the downgrade asked nothing"
[ "$status" -eq 4 ] || fail "Enter at the downgrade's question ended the installer with $status"
[ "$(snapshot)" = "$before" ] || fail "the downgrade refused with Enter changed files"

# An interrupted installation, or a damaged list, leaves the uninstaller able to remove what
# is there; it never follows a list out of the installation folder.
rm "$installed/tavrin.exe"
printf 'missing.dll\r\n..\\outside.txt\r\nC:\\outside.txt\r\n' >>"$installed/installed-files.txt"
outside=$(dirname "$installed")/outside.txt
echo keep >"$outside"
quiet_uninstall || fail "the uninstall after a damaged list failed"
wineserver --wait
[ ! -e "$installed" ] || fail "the uninstall after a damaged list left $(find "$installed")"
[ -f "$outside" ] || fail "the uninstall followed the list out of its folder"
rm "$outside"

# An update goes where the earlier installation is, not back to Program Files.
run_wine "$setup" /S '/D=C:\Apps\Tavrin' || fail "the silent install into C:\Apps\Tavrin failed"
wineserver --wait
run_wine "$setup" /S || fail "the silent update failed"
wineserver --wait
read_entry
[ "$(value InstallLocation)" = 'C:\Apps\Tavrin' ] || fail "the update moved to $(value InstallLocation)"
[ ! -e "$installed/tavrin.exe" ] || fail "the update went into $install_dir"
[ -f "$(windows_path_to_unix 'C:\Apps\Tavrin')/tavrin.exe" ] || fail "C:\Apps\Tavrin lost tavrin.exe"
echo "installed, started, saved, uninstalled and updated in $SECONDS s"
