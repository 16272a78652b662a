#!/usr/bin/env bash
# The import checker against folders laid out from small programs and DLLs made for it: each
# case gives the files, where they go, and whether the check passes or which message it gives.
#   test_check_imports.sh CHECKER OBJDUMP PROGRAM PLAIN LIBRARY PLUGIN WORKDIR
set -euo pipefail

checker=$1 objdump=$2 program=$3 plain=$4 library=$5 plugin=$6 work=$7
rm -rf "$work"
mkdir -p "$work"
printf 'not a program\n' >"$work/text.dll"

# case NAME EXPECTED FILE=DESTINATION...: EXPECTED is "pass" or a message the check must give.
failures=0
case_() {
    local name=$1 expected=$2 folder=$work/$1 output status=0
    shift 2
    mkdir -p "$folder"
    for entry in "$@"; do
        mkdir -p "$(dirname "$folder/${entry#*=}")"
        cp "${entry%%=*}" "$folder/${entry#*=}"
    done
    output=$("$checker" "$folder" "$objdump" 2>&1) || status=$?
    if [ "$expected" = pass ]; then
        [ "$status" -eq 0 ] && return
    elif [ "$status" -ne 0 ] && grep -qF -- "$expected" <<<"$output"; then
        return
    fi
    echo "FAIL: $name: expected $expected, got status $status: $output" >&2
    failures=$((failures + 1))
}

case_ "complete folder" pass \
    "$program=program.exe" "$library=fixture_library.dll" "$plugin=platforms/plugin.dll"
case_ "names differ in case only" pass \
    "$program=program.exe" "$library=FIXTURE_LIBRARY.DLL"
case_ "a DLL that only a plugin imports" pass \
    "$plain=plain.exe" "$library=fixture_library.dll" "$plugin=styles/plugin.dll"
case_ "DLL missing for the program" "program.exe imports fixture_library.dll" \
    "$program=program.exe"
case_ "DLL missing for a plugin" "platforms/plugin.dll imports fixture_library.dll" \
    "$plain=plain.exe" "$plugin=platforms/plugin.dll"
case_ "DLL that nothing loads" "fixture_library.dll is in the folder but nothing loads it" \
    "$plain=plain.exe" "$library=fixture_library.dll"
case_ "a plugin that is no DLL" "plugin.dll is not a Windows program or DLL" \
    "$program=program.exe" "$library=fixture_library.dll" "$work/text.dll=platforms/plugin.dll"
case_ "no program at all" "holds no program" \
    "$library=fixture_library.dll"

[ "$failures" -eq 0 ] || exit 1
rm -rf "$work"
echo "the import checker passes complete folders and names every fault"
