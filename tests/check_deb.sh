#!/usr/bin/env bash
# Makes the Debian package as `scripts/dev.sh package` does, unpacks it into a scratch root and
# checks that it holds exactly the installed files, depends on the libraries the program
# links, and that those libraries resolve on this system; that lintian finds nothing to say
# that the README does not explain, that the binary carries Debian's hardening, and that the
# changelog and the copyright file speak of this release and of the About box's terms.
#   check_deb.sh BUILD_DIR VERSION
set -euo pipefail

build=$1 version=$2
id=org.tavrinworks.Tavrin
source=$(dirname "$0")/..
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tavrin ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# Worked out by dpkg-shlibdeps from the binary; an empty or hand-written field would lack these.
names=",$(sed 's/ ([^)]*)//g; s/ //g' <<<"$depends"),"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ $names == *",$library,"* ]] || fail "Depends lacks $library: $depends"
done

# The package's summary is the one of the menu entry and the metainfo.
summary=$(sed -n 's/^Comment=//p' "$build/packaging/$id.desktop")
[ "$(dpkg-deb -f "$deb" Description | head -n 1)" = "$summary" ] \
    || fail "the package's summary is not '$summary'"

recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = qt6-translations-l10n ] || fail "Recommends: $recommends"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected=$(printf '%s\n' \
    ./usr/bin/tavrin \
    ./usr/share/applications/$id.desktop \
    ./usr/share/doc/tavrin/changelog.gz \
    ./usr/share/doc/tavrin/copyright \
    ./usr/share/icons/hicolor/128x128/apps/$id.png \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/man/man1/tavrin.1.gz \
    ./usr/share/metainfo/$id.metainfo.xml)
actual=$(cd "$root" && find . -type f | sort)
[ "$actual" = "$expected" ] || fail "package files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

binary=$root/usr/bin/tavrin
libraries=$(ldd "$binary") || fail "ldd failed on the binary"
if grep -q "not found" <<<"$libraries"; then
    fail "unresolved libraries:
$(grep "not found" <<<"$libraries")"
fi

# Control-flow protection is not among Debian 12's flags; everything else must be there.
hardening-check --nocfprotection "$binary" >"$scratch/hardening" \
    || fail "binary not hardened (build/ is configured by scripts/dev.sh):
$(cat "$scratch/hardening")"

# Errors and warnings fail; an info or pedantic tag must be named in the README's notes.
lintian -I --pedantic "$deb" >"$scratch/lintian" 2>/dev/null || true
! grep -E '^[EW]: ' "$scratch/lintian" || fail "lintian reports errors or warnings"
notes=$(sed -n '/^### Packaging notes/,/^##* [^P]/p' "$source/README.md")
while read -r tag; do
    grep -qF "\`$tag\`" <<<"$notes" || fail "lintian tag $tag not explained in the README"
done < <(sed -nE 's/^[A-Z]: [^ ]+: ([a-z0-9-]+).*/\1/p' "$scratch/lintian")

zcat "$root/usr/share/doc/tavrin/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] \
    || fail "the changelog's last entry is not $version"
released=$(date -u -d "$(dpkg-parsechangelog -l "$scratch/changelog" -S Date)" +%F)
grep -q "<release version=\"$version\" date=\"$released\"" "$root/usr/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo's release $version is not dated $released like the changelog"

# The terms are the About box's: the same year and holder, all rights reserved.
notice=$(grep -o '&copy; [0-9]* [^<]*' "$source/src/app/mainwindow.cpp") \
    || fail "no ownership notice in the About box"
copyright=$root/usr/share/doc/tavrin/copyright
grep -qx "Copyright: ${notice#"&copy; "}" "$copyright" || fail "copyright holder is not '$notice'"
grep -q "All rights reserved." "$source/src/app/mainwindow.cpp" \
    && grep -qx " All rights reserved." "$copyright" || fail "copyright terms differ from the About box"
# The toolkit's licence, which the About box names (its text is whole in the catalog's source).
toolkit_licence="the Qt toolkit.* under the GNU Lesser General Public License, version 3"
grep -q "<source>.*$toolkit_licence" "$source/translations/tavrin_es.ts" \
    && grep -q "$toolkit_licence" "$copyright" || fail "the copyright file does not name Qt's licence as the About box does"

echo "$(basename "$deb"): Depends: $depends"
