#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix, as a user and as Windows see it: its texts follow
# the system's language; a silent install puts exactly the portable folder's files into Program
# Files with a Start-menu shortcut and an entry among the installed apps; the installed program
# starts and saves its settings; a silent uninstall takes away all it installed and leaves the
# settings; an update goes where the earlier installation is. Runs under
# tests/run_in_xvfb.sh --window-manager.
#   test_installer.sh SETUP PORTABLE_FOLDER SHORTCUTINFO VERSION WORKDIR
set -euo pipefail

setup=$1 portable=$2 shortcutinfo=$3 version=$4
source "$(dirname "$0")/wine-session.sh"
wine_session_start "$5"

# The system's language picks the installer's texts, as its window title shows; English
# is also what any other language gets.
for case in "en_US.UTF-8=Tavrin Setup" "es_ES.UTF-8=Instalación de Tavrin" \
    "es_MX.UTF-8=Instalación de Tavrin" "de_DE.UTF-8=Tavrin Setup"; do
    locale=${case%%=*} caption=${case#*=}
    env LC_ALL="$locale" wine "$setup" >/dev/null 2>&1 &
    installer=$!
    # The installer's window title ends in a space.
    find_window "$caption ?" 60 >/dev/null || fail "no window \"$caption\" under $locale"
    wineserver --kill
    wait "$installer" || true
done

run_wine "$setup" /S || fail "the silent install failed"
wineserver --wait

# Wine starts its own reg.exe as a 32-bit program, which sees the 32-bit view unless told.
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
    "DisplayIcon=$install_dir\\tavrin.exe,0" "UninstallString=\"$install_dir\\uninstall.exe\"" \
    "QuietUninstallString=\"$install_dir\\uninstall.exe\" /S"; do
    name=${expected%%=*}
    [ "$(value "$name")" = "${expected#*=}" ] ||
        fail "$name is \"$(value "$name")\", expected \"${expected#*=}\""
done

installed=$(windows_path_to_unix "$install_dir")
(cd "$portable" && find . -type f | sort) >"$session_dir/expected-files"
(cd "$installed" && find . -type f ! -name uninstall.exe | sort) >"$session_dir/installed-files"
diff -u "$session_dir/expected-files" "$session_dir/installed-files" ||
    fail "the installed files differ from the portable folder's"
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
(cd "$installed" && exec env LC_ALL="$wine_language" wine tavrin.exe) &
tavrin=$!
window=$(find_window Tavrin 60) || fail "the installed program showed no window"
close_and_wait "$window" "$tavrin"
settings=$(profile_folder)/.tavrin/tavrin.ini
[ -s "$settings" ] || fail "the installed program saved no $settings"
cp "$settings" "$session_dir/settings-before-uninstall"

run_wine "$install_dir\\uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller runs from a copy of itself, which it has started and not waited for.
wineserver --wait
if [ -d "$installed" ] && [ -n "$(ls -A "$installed")" ]; then
    fail "the uninstall left $(cd "$installed" && find . | tr '\n' ' ')"
fi
! run_wine reg query "$key" /reg:64 >/dev/null 2>&1 || fail "the uninstall left $key"
[ ! -e "$(windows_path_to_unix "$start_menu\\Tavrin.lnk")" ] || fail "the uninstall left the shortcut"
cmp -s "$settings" "$session_dir/settings-before-uninstall" ||
    fail "the uninstall changed or removed the settings file"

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
