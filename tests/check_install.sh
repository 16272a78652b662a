#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does for a user, and checks
# that a desktop finds a valid menu entry, AppStream description and icon there, all under
# the one application identifier.
#   check_install.sh BUILD_DIR BINDIR DATADIR VERSION
set -euo pipefail

build=$1 bindir=$2 datadir=$3 version=$4
id=org.tavrinworks.Tavrin
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

desktop=$prefix/$datadir/applications/$id.desktop
metainfo=$prefix/$datadir/metainfo/$id.metainfo.xml
icon=$prefix/$datadir/icons/hicolor/128x128/apps/$id.png
scalable=$prefix/$datadir/icons/hicolor/scalable/apps/$id.svg

[ -x "$prefix/$bindir/tavrin" ] || fail "no executable $bindir/tavrin"
for file in "$desktop" "$metainfo" "$icon" "$scalable"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done

desktop-file-validate "$desktop" || fail "desktop entry invalid"
# --strict fails on warnings and hints too, not only on errors.
appstreamcli validate --no-net --strict "$metainfo" || fail "metainfo invalid"

grep -qx "Exec=tavrin" "$desktop" || fail "desktop entry does not start tavrin"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry does not name the icon $id"
grep -qx "Categories=Utility;Calculator;" "$desktop" || fail "desktop entry categories"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo is not for $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"

# Icon themes take a 128x128 folder at its word.
file -b "$icon" | grep -q "PNG image data, 128 x 128, 8-bit/color RGBA" \
    || fail "icon is not a 128 x 128 RGBA PNG: $(file -b "$icon")"
file -b "$scalable" | grep -q "SVG Scalable Vector Graphics image" \
    || fail "scalable icon is not SVG: $(file -b "$scalable")"

echo "installed and valid: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
