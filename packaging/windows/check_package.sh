#!/usr/bin/env bash
# Unpacks the portable zip and checks that it is what a user needs and nothing more: one folder
# named as the zip, the program and its console companion (each of its subsystem) with the
# toolkit's Windows platform plugin and style, the toolkit's one catalog that the program loads,
# every binary stripped, exactly the DLLs that the programs and the plugins import (check_imports.sh), and a licence notice for
# each of them and for every part of the toolkit compiled into them (PARTS, the toolkit's list).
# The source archive that the notices point to holds Debian's source package of the toolkit.
#   check_package.sh ZIP OBJDUMP LCONVERT PARTS SOURCES WORKDIR
set -euo pipefail

zip=$1 objdump=$2 lconvert=$3 parts=$4 sources=$5 work=$6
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

for file in tavrin.exe tavrin.com Qt6Network.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    translations/qtbase_es.qm; do
    [ -f "$folder/$file" ] || fail "no $file"
done

# The window's program and its console companion, which a console waits for.
"$objdump" -p "$folder/tavrin.exe" | grep -E '^Subsystem\s.*\(Windows GUI\)' >/dev/null ||
    fail "tavrin.exe is not a program of the graphical subsystem"
"$objdump" -p "$folder/tavrin.com" | grep -E '^Subsystem\s.*\(Windows CUI\)' >/dev/null ||
    fail "tavrin.com is not a program of the console subsystem"

# Each catalog of the toolkit loads only with every catalog it names beside it; none is left
# over.
declare -A named=([qtbase_es]=1)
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
# The program loads the toolkit's base catalog, which names no other.
[ "$(ls "$folder/translations")" = qtbase_es.qm ] ||
    fail "translations\\ should hold qtbase_es.qm alone: $(ls "$folder/translations" | paste -sd' ')"

while IFS= read -r -d '' file; do
    relative=${file#"$folder"/}
    case $relative in
    *.exe | *.com | *.dll)
        "$objdump" -h "$file" | grep -q '\.debug' && fail "$relative carries debugging sections"
        "$objdump" -t "$file" | grep -q '^\[' && fail "$relative carries a symbol table"
        ;;
    translations/*.qm | licenses/*.txt) ;;
    *) fail "$relative is neither a program, a DLL, a catalog nor a licence" ;;
    esac
done < <(find "$folder" -type f -print0)

"$(dirname "$0")/check_imports.sh" "$folder" "$objdump" || fail "the DLLs in the folder are not the ones it loads"

# Every DLL is now one that runs: each needs its licence, and each part of the toolkit that
# it holds its notice, named in the README.
licenses=$folder/licenses
readme=$licenses/README.txt
[ -f "$readme" ] || fail "no licenses/README.txt"
# has FILE TEXT: whether the licence file FILE holds TEXT.
has() {
    [ -s "$licenses/$1" ] || fail "no licenses/$1"
    grep -qF "$2" "$licenses/$1" || fail "licenses/$1 does not hold \"$2\""
}
has LGPL-3.0.txt "GNU LESSER GENERAL PUBLIC LICENSE"
has GPL-3.0.txt "GNU GENERAL PUBLIC LICENSE"
has README.txt "$(basename "$sources"), published with this release of Tavrin at"
has README.txt "https://www.tavrinworks.org/tavrin/ beside $name.zip and $name-setup.exe."
# The catalog is under its own licence, not Qt's LGPL.
has README.txt "translations\\qtbase_es.qm"
has README.txt "with The Qt Company GPL Exception 1.0"
has qttranslations.txt "The Qt Company GPL Exception 1.0"
# Windows has no Debian system's files to refer to, and Notepad wants Windows line ends.
for notice in "$licenses"/*.txt; do
    ! grep -qE '/usr/|common-licenses' "$notice" ||
        fail "licenses/$(basename "$notice") refers to a file of a Debian system"
    ! grep -qv $'\r$' "$notice" || fail "licenses/$(basename "$notice") has Unix line ends"
done
declare -A noticed=()
while IFS= read -r -d '' file; do
    dll=${file#"$folder"/}
    case $dll in
    Qt6*.dll | platforms/q*.dll | styles/q*.dll)
        has README.txt "${dll//\//\\}"
        while IFS=$'\t' read -r part_dll id _ _ _; do
            [ "$part_dll" = "$dll" ] || continue
            has "qt-$id.txt" "Compiled into $dll"
            awk -v dll="  $dll: " -v notice=": qt-$id.txt" '
                { sub(/\r$/, "") }
                index($0, dll) == 1 && substr($0, length($0) - length(notice) + 1) == notice {
                    found = 1
                }
                END { exit !found }' "$readme" ||
                fail "licenses/README.txt does not name qt-$id.txt for $dll"
            noticed[qt-$id.txt]=1
        done <"$parts"
        ;;
    libstdc++-6.dll | libgcc_s_seh-1.dll) has gcc-runtime.txt "GCC RUNTIME LIBRARY EXCEPTION" ;;
    libwinpthread-1.dll) has mingw-w64-runtime.txt "winpthreads" ;;
    *) fail "no licence notice covers $dll" ;;
    esac
done < <(find "$folder" -name '*.dll' -print0)
[ ${#noticed[@]} -gt 0 ] || fail "no notice of the toolkit's parts, although PARTS lists them"
for notice in "$licenses"/qt-*.txt; do
    [ -n "${noticed[$(basename "$notice")]:-}" ] ||
        fail "licenses/$(basename "$notice") belongs to no DLL in the folder"
done

# The source archive: one folder, Debian's source package of qt6-base whole (every file its
# .dsc names, with the checksum it gives), how the toolkit was configured, the toolchain file,
# the catalog's source, from which lrelease makes the shipped catalog, and a README that names
# every package its commands need.
[ -f "$sources" ] || fail "no $sources"
mkdir "$work/sources"
(cd "$work/sources" && cmake -E tar xf "$sources") || fail "cannot unpack $sources"
source_name=$(basename "$sources" .tar.xz)
[ "$(ls -A "$work/sources")" = "$source_name" ] ||
    fail "the source archive should hold the one folder $source_name: $(ls -A "$work/sources")"
source_folder=$work/sources/$source_name
for file in configure-options.txt mingw-w64-x86_64.cmake README.txt; do
    [ -s "$source_folder/$file" ] || fail "the source archive has no $file"
done
# The packages of its apt-get install command, which may go on over several lines.
installed=" $(sed -n '/^ *apt-get install /,/[^\\]$/p' "$source_folder/README.txt" |
    tr -d '\\' | tr -s ' \n' '  ' | sed 's/=[^ ]*//g') "
for package in bash cmake ninja-build dpkg-dev perl g++-mingw-w64-x86-64-posix qt6-base-dev \
    qt6-l10n-tools; do
    [[ $installed == *" $package "* ]] ||
        fail "the source archive's README.txt does not install $package: $installed"
done
dsc=$(find "$source_folder" -name 'qt6-base_*.dsc')
[ -n "$dsc" ] || fail "the source archive has no qt6-base_*.dsc"
grep -qx 'Source: qt6-base' "$dsc" || fail "$(basename "$dsc") is not the source of qt6-base"
checksums=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]\+ \(.*\)/\1  \2/p' "$dsc")
[ "$(wc -l <<<"$checksums")" -ge 2 ] || fail "$(basename "$dsc") names no tarballs"
(cd "$source_folder" && sha256sum --quiet -c <<<"$checksums") ||
    fail "the tarballs do not match $(basename "$dsc")"
orig=$(find "$source_folder" -name 'qt6-base_*.orig.tar.*')
# All of the list is read: grep -q would stop early, and tar's broken pipe fail the check.
tar tf "$orig" | grep '/src/corelib/kernel/qcoreapplication\.cpp$' >/dev/null ||
    fail "$(basename "$orig") does not hold the source of Qt Core"
[ -s "$source_folder/qtbase_es.ts" ] || fail "the source archive has no qtbase_es.ts"
"$(dirname "$lconvert")/lrelease" -silent "$source_folder/qtbase_es.ts" -qm "$work/qtbase_es.qm" ||
    fail "lrelease cannot compile the source archive's qtbase_es.ts"
cmp -s "$work/qtbase_es.qm" "$folder/translations/qtbase_es.qm" ||
    fail "the source archive's qtbase_es.ts does not compile to the shipped qtbase_es.qm"
rm -rf "$work"
echo "$name holds exactly what runs, with its licences; $source_name the toolkit's source"
