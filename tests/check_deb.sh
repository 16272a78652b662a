#!/usr/bin/env bash
# Makes the Debian package the way the README says, unpacks it into a scratch root and checks
# that it holds exactly the installed files, depends on the libraries the program links, and
# that those libraries resolve on this system.
#   check_deb.sh BUILD_DIR VERSION
set -euo pipefail

build=$1 version=$2
id=org.tavrinworks.Tavrin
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

recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = qt6-translations-l10n ] || fail "Recommends: $recommends"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected=$(printf '%s\n' \
    ./usr/bin/tavrin \
    ./usr/share/applications/$id.desktop \
    ./usr/share/icons/hicolor/128x128/apps/$id.png \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg \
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

echo "$(basename "$deb"): Depends: $depends"
