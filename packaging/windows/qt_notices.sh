#!/usr/bin/env bash
# Gathers the licence notices of the toolkit for Windows: the LGPL-3.0 and GPL-3.0 texts and,
# for every third-party part that its configuration compiled into a DLL the packages ship, a
# notice with the part's copyright and licence text. The parts are those that the toolkit's
# attribution scanner finds in its source; each is placed below in the DLL that holds it, with
# the features its presence depends on, which are read from the installed toolkit's
# configuration headers. A part the list does not place stops the gathering, so that a newer
# toolkit cannot drop a notice unseen.
#   qt_notices.sh SOURCE PREFIX SCANNER OUTDIR
# writes OUTDIR/parts.tsv (one line per notice: DLL, part, name, licence, notice file) and the
# texts it names.
set -euo pipefail

source_tree=$1 prefix=$2 scanner=$3 out=$4
fail() {
    echo "qt_notices.sh: $*" >&2
    exit 1
}

# Part, the DLL that holds it, and the features that must be on (or, with "!", off) for it to
# be compiled in; "-" where it always is.
placed="
blake2                     Qt6Core.dll     !system_libb2
doubleconversion           Qt6Core.dll     doubleconversion,!system_doubleconversion
easing                     Qt6Core.dll     easingcurve
md4                        Qt6Core.dll     -
md5                        Qt6Core.dll     -
sha1                       Qt6Core.dll     -
sha3_endian                Qt6Core.dll     -
sha3_keccak                Qt6Core.dll     -
rfc6234                    Qt6Core.dll     -
pcre2                      Qt6Core.dll     regularexpression,!system_pcre2
pcre2-sljit                Qt6Core.dll     regularexpression,!system_pcre2
tinycbor                   Qt6Core.dll     cborstreamreader
zlib                       Qt6Core.dll     !system_zlib
unicode-character-database Qt6Core.dll     -
unicode-cldr               Qt6Core.dll     -
siphash                    Qt6Core.dll     -
freetype                   Qt6Gui.dll      freetype,!system_freetype
freetype-zlib              Qt6Gui.dll      freetype,!system_freetype
freetype-bdf               Qt6Gui.dll      freetype,!system_freetype
freetype-pcf               Qt6Gui.dll      freetype,!system_freetype
harfbuzz-ng                Qt6Gui.dll      harfbuzz,!system_harfbuzz
libpng                     Qt6Gui.dll      png,!system_png
md4c                       Qt6Gui.dll      textmarkdownreader,!system_textmarkdownreader
icc-sRGB-color-profile     Qt6Gui.dll      pdf
aglfn                      Qt6Gui.dll      pdf
grayraster                 Qt6Gui.dll      -
smooth-scaling-algorithm   Qt6Gui.dll      -
xserverhelper              Qt6Gui.dll      -
psl                        Qt6Network.dll  publicsuffix_qt
libpsl                     Qt6Network.dll  publicsuffix_qt
"
# Parts of other platforms, of modules and plugins that are not shipped, or headers only, as
# patterns: the toolkit is built without Vulkan, so none of its Vulkan parts is shipped.
elsewhere=(android-native-style android-gradle-wrapper forkfd libjpeg pixman
    VulkanMemoryAllocator 'vulkan-*' vera_font dejayvu xcb-xinput qeventdispatcher_cf
    libdbus-1-headers opengl-headers opengl-es2-headers cocoa-platform-plugin valgrind cycle
    linuxperf)

# elsewhere_part ID: whether the part is one of those.
elsewhere_part() {
    local pattern
    for pattern in "${elsewhere[@]}"; do
        # shellcheck disable=SC2053 # the entries are patterns
        [[ $1 == $pattern ]] && return 0
    done
    return 1
}

# feature NAME: whether the toolkit was configured with the feature on.
feature() {
    grep -rqsx "#define QT_FEATURE_$1 1" "$prefix/include"
}
compiled_in() {
    local condition
    [ "$1" = - ] && return 0
    IFS=, read -r -a conditions <<<"$1"
    for condition in "${conditions[@]}"; do
        if [ "${condition#!}" != "$condition" ]; then
            ! feature "${condition#!}" || return 1
        else
            feature "$condition" || return 1
        fi
    done
}

[ -d "$prefix/include/QtCore" ] || fail "no installed toolkit in $prefix"
feature regularexpression || feature freetype || fail "no configuration headers in $prefix/include"
for license in LGPL-3.0-only GPL-3.0-only; do
    [ -f "$source_tree/LICENSES/$license.txt" ] || fail "no $license.txt in $source_tree/LICENSES"
done

scan=$(mktemp)
trap 'rm -f "$scan"' EXIT
"$scanner" --output-format json -s "$source_tree/src" >"$scan" || fail "the attribution scanner failed"

rm -rf "$out"
mkdir -p "$out/qt"
cp "$source_tree/LICENSES/LGPL-3.0-only.txt" "$out/LGPL-3.0.txt"
cp "$source_tree/LICENSES/GPL-3.0-only.txt" "$out/GPL-3.0.txt"
: >"$out/parts.tsv"
while IFS=$'\t' read -r id name license; do
    placement=$(awk -v id="$id" '$1 == id { print $2, $3 }' <<<"$placed")
    if [ -z "$placement" ]; then
        elsewhere_part "$id" ||
            fail "the toolkit's source has a part \"$id\" ($name) that this script does not place"
        continue
    fi
    read -r dll condition <<<"$placement"
    compiled_in "$condition" || continue
    file=qt/$id.txt
    jq -r --arg id "$id" '.[] | select(.Id == $id) |
        "\(.Name)\(if .Version != "" then " " + .Version else "" end)",
        "Compiled into \($ARGS.named.dll) of the Qt toolkit. \(.QtUsage)",
        (if .Homepage != "" then "Home page: \(.Homepage)" else empty end),
        "Licence: \(.License)\(if .LicenseId != "" then " (" + .LicenseId + ")" else "" end)", "",
        .Copyright, ""' --arg dll "$dll" "$scan" >"$out/$file"
    license_file=$(jq -r --arg id "$id" '.[] | select(.Id == $id) | .LicenseFile' "$scan")
    # Parts in the public domain name no licence file; their notice is the text above.
    if [ -n "$license_file" ]; then
        [ -f "$license_file" ] || fail "$id names the licence file $license_file, which is missing"
        cat "$license_file" >>"$out/$file"
    fi
    printf '%s\t%s\t%s\t%s\t%s\n' "$dll" "$id" "$name" "$license" "$file" >>"$out/parts.tsv"
done < <(jq -r '.[] | [.Id, .Name, (if .LicenseId != "" then .LicenseId else .License end)] | @tsv' "$scan")
[ -s "$out/parts.tsv" ] || fail "no part of the toolkit was found in $source_tree"
