#!/usr/bin/env bash
# Unpacks the portable zip and checks that it is what a user needs and nothing more: one folder
# named as the zip, the program with the toolkit's Windows platform plugin and style, the
# toolkit's catalogs for the program's one translation, every binary stripped, and exactly the
# DLLs that the program and its plugins import (check_imports.sh).
#   check_package.sh ZIP OBJDUMP LCONVERT WORKDIR
set -euo pipefail

zip=$1 objdump=$2 lconvert=$3 work=$4
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -f "$zip" ] || fail "no $zip; build the target windows_packages first"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"

name=$(basename "$zip" .zip)
[ "$(ls -A "$work")" = "$name" ] || fail "the zip should hold the one folder $name: $(ls -A "$work")"
folder=$work/$name

for file in tavrin.exe Qt6Network.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    translations/qt_es.qm; do
    [ -f "$folder/$file" ] || fail "no $file"
done

# Each catalog of the toolkit loads only with every catalog it names beside it; none is left
# over.
declare -A named=([qt_es]=1)
for catalog in "$folder"/translations/*.qm; do
    for dependency in $("$lconvert" -i "$catalog" -of ts -o - |
        sed -n 's/.*<dependency catalog="\([^"]*\)".*/\1/p'); do
        [ -f "$folder/translations/$dependency.qm" ] ||
            fail "$(basename "$catalog") needs $dependency.qm, which is missing"
        named[$dependency]=1
    done
done
for catalog in "$folder"/translations/*.qm; do
    [ -n "${named[$(basename "$catalog" .qm)]:-}" ] || fail "nothing loads $(basename "$catalog")"
done

while IFS= read -r -d '' file; do
    relative=${file#"$folder"/}
    case $relative in
    *.exe | *.dll)
        "$objdump" -h "$file" | grep -q '\.debug' && fail "$relative carries debugging sections"
        "$objdump" -t "$file" | grep -q '^\[' && fail "$relative carries a symbol table"
        ;;
    translations/*.qm) ;;
    *) fail "$relative is neither a program, a DLL nor a catalog" ;;
    esac
done < <(find "$folder" -type f -print0)

"$(dirname "$0")/check_imports.sh" "$folder" "$objdump" || fail "the DLLs in the folder are not the ones it loads"
rm -rf "$work"
echo "$name holds exactly what runs"
