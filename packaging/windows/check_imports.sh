#!/usr/bin/env bash
# Fails unless a Windows program folder holds exactly the DLLs its programs load: every DLL
# that the executables or the plugins import, directly or through another DLL, is either in
# the folder or part of Windows itself, and every DLL beside the executables is imported by
# something. Plugins (the DLLs in subfolders) are loaded by the toolkit at run time rather
# than imported, so they count as loaded. Import tables are read with MinGW's objdump.
#   check_imports.sh FOLDER [OBJDUMP]
set -euo pipefail

folder=$1
objdump=${2:-x86_64-w64-mingw32-objdump}

# DLLs that are part of every 64-bit Windows 10 and 11, in lower case.
windows_dlls=" advapi32.dll authz.dll bcrypt.dll cfgmgr32.dll comctl32.dll comdlg32.dll
 crypt32.dll d2d1.dll d3d11.dll d3d12.dll d3d9.dll dcomp.dll dnsapi.dll dwmapi.dll dwrite.dll
 dxgi.dll gdi32.dll imm32.dll iphlpapi.dll kernel32.dll mpr.dll msimg32.dll msvcrt.dll
 netapi32.dll ntdll.dll ole32.dll oleacc.dll oleaut32.dll opengl32.dll powrprof.dll propsys.dll
 rpcrt4.dll secur32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll
 userenv.dll uxtheme.dll version.dll winhttp.dll winmm.dll winspool.drv ws2_32.dll wtsapi32.dll "

is_windows_dll() {
    case $1 in
    api-ms-win-* | ext-ms-win-*) return 0 ;;
    esac
    [[ $windows_dlls == *[[:space:]]"$1"[[:space:]]* ]]
}

imports_of() {
    local dump
    if ! dump=$("$objdump" -p "$1" 2>&1); then
        echo "$1 is not a Windows program or DLL: $dump" >&2
        return 1
    fi
    sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr '[:upper:]' '[:lower:]'
}

declare -A beside=() loaded=()
queue=()
while IFS= read -r -d '' file; do
    name=${file##*/}
    beside[${name,,}]=$file
done < <(find "$folder" -maxdepth 1 -type f -iname '*.dll' -print0)
while IFS= read -r -d '' file; do
    queue+=("$file")
done < <(find "$folder" -maxdepth 1 -type f \( -iname '*.exe' -o -iname '*.com' \) -print0
    find "$folder" -mindepth 2 -type f -iname '*.dll' -print0)
if [ ${#queue[@]} -eq 0 ]; then
    echo "$folder holds no program" >&2
    exit 1
fi

faults=0
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    imports=$(imports_of "$file") || { faults=$((faults + 1)); continue; }
    for dll in $imports; do
        if [ -n "${beside[$dll]:-}" ]; then
            if [ -z "${loaded[$dll]:-}" ]; then
                loaded[$dll]=1
                queue+=("${beside[$dll]}")
            fi
        elif ! is_windows_dll "$dll"; then
            echo "missing: ${file#"$folder"/} imports $dll, which is neither in the folder nor part of Windows" >&2
            faults=$((faults + 1))
        fi
    done
done
for dll in "${!beside[@]}"; do
    if [ -z "${loaded[$dll]:-}" ]; then
        echo "unused: ${beside[$dll]#"$folder"/} is in the folder but nothing loads it" >&2
        faults=$((faults + 1))
    fi
done
[ "$faults" -eq 0 ]
