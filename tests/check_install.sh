#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does for a user, and checks
# that a desktop finds a valid menu entry, AppStream description and icon there, all under
# the one application identifier, and that the manual page reads cleanly and lists exactly the
# options the program answers to.
#   check_install.sh BUILD_DIR BINDIR DATADIR MANDIR VERSION
set -euo pipefail

build=$1 bindir=$2 datadir=$3 mandir=$4 version=$5
id=org.tavrinworks.Tavrin
readme=$(dirname "$0")/../README.md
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
manual=$prefix/$mandir/man1/tavrin.1.gz

[ -x "$prefix/$bindir/tavrin" ] || fail "no executable $bindir/tavrin"
for file in "$desktop" "$metainfo" "$icon" "$scalable" "$manual"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done

# Hints count: the validator prints them and still succeeds.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry invalid: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) \
    || fail "metainfo invalid: $report"
! grep -E '^[EW]:' <<<"$report" || fail "appstreamcli reports errors or warnings"
# What remains is an info or a pedantic note, each explained in the README by its tag, or by
# its tag and what it names where the tag alone says little (`unknown-tag developer`).
notes=$(sed -n '/^### Packaging notes/,/^##* [^P]/p' "$readme")
while read -r tag subject; do
    grep -qF -e "\`$tag\`" -e "\`$tag $subject\`" <<<"$notes" \
        || fail "appstreamcli note $tag $subject not explained in the README"
done < <(sed -nE 's/^[IP]: [^ ]+ ([a-z0-9-]+) ?([^ ]*).*/\1 \2/p' <<<"$report")

grep -qx "Exec=tavrin" "$desktop" || fail "desktop entry does not start tavrin"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry does not name the icon $id"
grep -qx "Categories=Qt;Utility;Calculator;" "$desktop" || fail "desktop entry categories"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo is not for $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"

# The software stores' rules that hold without the network.
xpath() {
    xmllint --xpath "$1" "$metainfo" 2>/dev/null || true
}
[ "$(xpath 'string(/component/developer/@id)')" = org.tavrinworks ] || fail "developer id"
[ -n "$(xpath 'string(/component/developer/name)')" ] || fail "developer without a name"
for scheme in light dark; do
    colour=$(xpath "string(/component/branding/color[@type='primary'][@scheme_preference='$scheme'])")
    [[ $colour =~ ^#[0-9a-f]{6}$ ]] || fail "no $scheme brand colour: '$colour'"
    grep -qi "\"$colour\"" "$scalable" || fail "$scheme brand colour $colour is not in the icon"
done
[ "$(xpath 'count(/component/releases/release)')" -gt 0 ] || fail "no release"
[ "$(xpath 'count(/component/releases/release[not(@date) or not(description/p)])')" = 0 ] \
    || fail "a release without a date or a description"
longest() {
    xpath "$1" | awk -v limit="$2" -v what="$3" \
        'length($0) > limit { print what " longer than " limit ": " $0; bad = 1 } END { exit bad }'
}
longest '/component/name/text()' 20 name || fail "name too long"
longest '/component/summary/text()' 35 summary || fail "summary too long"
longest '//screenshot/caption/text()' 100 caption || fail "caption too long"
[ "$(xpath 'count(//screenshot[not(caption)])')" = 0 ] || fail "a screenshot without a caption"
domain=$(xpath 'string(/component/translation[@type="qt"])')
compgen -G "$(dirname "$0")/../translations/${domain}_*.ts" >/dev/null \
    || fail "translation '$domain' names no catalog"
for control in keyboard pointing; do
    [ "$(xpath "count(/component/supports/control[text()='$control'])")" = 1 ] \
        || fail "metainfo does not state $control support"
done
[ -n "$(xpath 'string(/component/requires/display_length[@compare="ge"])')" ] \
    || fail "metainfo states no display size"

# One summary everywhere: the metainfo's, the menu entry's comment, the manual page's NAME line
# (begun in lower case) and the Windows shortcut's, in English and where they have it in Spanish.
summary=$(xpath 'string(/component/summary[not(@xml:lang)])')
summary_es=$(xpath 'string(/component/summary[@xml:lang="es"])')
[ -n "$summary" ] && [ -n "$summary_es" ] || fail "metainfo lacks a summary in English or Spanish"
[ "$(sed -n 's/^Comment=//p' "$desktop")" = "$summary" ] || fail "desktop entry's Comment is not '$summary'"
[ "$(sed -n 's/^Comment\[es\]=//p' "$desktop")" = "$summary_es" ] \
    || fail "desktop entry's Comment[es] is not '$summary_es'"
name_line=$(zcat "$manual" | sed -n '/^\.SH NAME/{n;p;}')
[ "$name_line" = "tavrin \\- ${summary,}" ] || fail "manual page's NAME line: $name_line"
nsis=$(dirname "$0")/../packaging/windows/tavrin.nsi
grep -qx "LangString SHORTCUT_COMMENT \${LANG_ENGLISH} \"$summary\"" "$nsis" \
    && grep -qx "LangString SHORTCUT_COMMENT \${LANG_SPANISH} \"$summary_es\"" "$nsis" \
    || fail "the Windows shortcut's comment is not the summary"
# A Spanish software centre shows a Spanish description.
[ "$(xpath 'count(/component/description/p[@xml:lang="es"])')" -gt 0 ] \
    && [ "$(xpath 'count(/component/description/ul/li[@xml:lang="es"])')" \
        = "$(xpath 'count(/component/description/ul/li[not(@xml:lang)])')" ] \
    || fail "metainfo's description is not in Spanish too"

# The manual page renders without a complaint, and its options are the program's.
warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
listed=$(MANWIDTH=200 man -l "$manual" 2>/dev/null | col -b \
    | sed -n '/^OPTIONS/,/^[A-Z]/p' | sed -nE 's/^       (-[^ ].*)/\1/p' | tr -d ',' \
    | sed -E 's/ \[[^]]*\]$//') \
    || fail "man cannot read the manual page"
answered=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$prefix" \
    "$prefix/$bindir/tavrin" --help | sed -nE 's/^  (-[^ ].*[^ ])  .*/\1/p' | tr -d ',') \
    || fail "tavrin --help failed"
[ -n "$answered" ] && [ "$listed" = "$answered" ] || fail "manual page lists the options
$listed
where the program answers to
$answered"

# Icon themes take a 128x128 folder at its word.
file -b "$icon" | grep -q "PNG image data, 128 x 128, 8-bit/color RGBA" \
    || fail "icon is not a 128 x 128 RGBA PNG: $(file -b "$icon")"
file -b "$scalable" | grep -q "SVG Scalable Vector Graphics image" \
    || fail "scalable icon is not SVG: $(file -b "$scalable")"

echo "installed and valid: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
