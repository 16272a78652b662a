#!/usr/bin/env bash
# Builds Tavrin for 64-bit Windows on Debian 12, packages it and tests it under Wine.
#   scripts/windows.sh toolkit   install what is missing and build the toolkit for Windows from
#                                Debian's source of the host's Qt, unless it is cached already;
#                                prints the toolkit's prefix
#   scripts/windows.sh build     the toolkit, then tavrin.exe and the Windows tests in build-windows/
#   scripts/windows.sh package   build, then the zip, the installer and the archive of the
#                                toolkit's source in build-windows/
#   scripts/windows.sh test      package, then run the Windows tests under Wine
#   scripts/windows.sh ci [USED] test, or one line saying why the Windows pass is skipped when the
#                                toolkit is not cached and could not be built within CI's 90
#                                minutes here, of which USED seconds are gone already
# The toolkit is kept in ${XDG_CACHE_HOME:-~/.cache}/tavrin/qt6-windows/, one folder per Qt
# version and configuration; its source and build trees are removed once it is installed.
set -euo pipefail

cd "$(dirname "$0")/.."
source_dir=$PWD
mode=${1:-}
case "$mode" in
toolkit | build | package | test | ci) ;;
*)
    echo "usage: $0 toolkit|build|package|test|ci" >&2
    exit 2
    ;;
esac

build_dir=$source_dir/build-windows
toolchain=$source_dir/packaging/windows/mingw-w64-x86_64.cmake

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

fail() {
    echo "windows.sh: $*" >&2
    exit 1
}

# step NAME LOG COMMAND...: runs one step with its output in LOG, and on failure stops with the
# step's name and where to read why.
step() {
    local name=$1 log=$2 start=$SECONDS
    shift 2
    echo "windows.sh: $name (log: $log)"
    if ! "$@" >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        fail "step '$name' failed; its log is $log"
    fi
    echo "windows.sh: $name took $((SECONDS - start)) s"
}

# Sets the versions and places that the toolkit's build depends on, its options, and the cache
# folder keyed by them; the host's Qt must be installed.
toolkit_paths() {
    qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) ||
        fail "the host's Qt (qt6-base-dev) is not installed"
    qt_version=${qt_source_version%%+*}
    qt_version=${qt_version%%-*}
    qt_host_cmake_dir=$(dpkg-query -L qt6-base-dev |
        sed -n 's|/Qt6HostInfo/Qt6HostInfoConfig.cmake$||p' | head -n 1)
    [ -n "$qt_host_cmake_dir" ] || fail "the host's Qt 6 has no Qt6HostInfo package"

    # Only what Tavrin and its tests use: Core, Gui, Widgets, Network (for the local socket that
    # keeps one window per user) and Test with the windows and offscreen platform plugins and
    # the Vista style, the third-party libraries bundled. The
    # host's own Qt of the same version provides moc, rcc, uic and the other build tools.
    toolkit_options=(
        -G Ninja
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_SHARED_LIBS=ON
        -DQT_HOST_PATH=/usr
        -DQT_HOST_PATH_CMAKE_DIR="$qt_host_cmake_dir"
        -DQT_BUILD_EXAMPLES=OFF
        -DQT_BUILD_TESTS=OFF
        -DFEATURE_pkg_config=OFF
        -DFEATURE_dbus=OFF
        -DFEATURE_icu=OFF
        -DFEATURE_sql=OFF
        -DFEATURE_xml=OFF
        -DFEATURE_printsupport=OFF
        -DFEATURE_concurrent=OFF
        -DFEATURE_vulkan=OFF
        -DFEATURE_glib=OFF
        -DFEATURE_zstd=OFF
        -DFEATURE_jpeg=OFF
        # The feature switch for OpenGL fails the configure; the input selects none.
        -DINPUT_opengl=no
        # Without Direct2D the windows plugin does not link against DirectWrite 3.
        -DFEATURE_direct2d=OFF
        -DFEATURE_directwrite3=OFF
        # Debian's source leaves out the tablet library.
        -DFEATURE_tabletevent=OFF
        # Debian's cross-building patch turns the Android deployment tool on.
        -DFEATURE_androiddeployqt=OFF
        -DFEATURE_system_zlib=OFF
        -DFEATURE_system_png=OFF
        -DFEATURE_system_pcre2=OFF
        -DFEATURE_system_harfbuzz=OFF
        -DFEATURE_system_freetype=OFF
        -DFEATURE_system_doubleconversion=OFF
        -DFEATURE_system_libb2=OFF
    )
    # The key covers the toolchain file's content, not its place, so every checkout shares it.
    toolkit_key=$(
        {
            echo "$qt_source_version"
            printf '%s\n' "${toolkit_options[@]}"
            cat "$toolchain"
        } | sha256sum | cut -c 1-12
    )
    toolkit_root=${XDG_CACHE_HOME:-$HOME/.cache}/tavrin/qt6-windows
    toolkit_dir=$toolkit_root/$qt_version-$toolkit_key
    toolkit_prefix=$toolkit_dir/prefix
}

install_packages() {
    scripts/install-packages.sh scripts/debian-packages.txt scripts/windows-packages.txt
}

# The toolkit's source comes from Debian's archive, which by default lists no sources: a
# deb-src entry for the same archives and suites goes into a file of its own.
source_entry=/etc/apt/sources.list.d/tavrin-deb-src.sources
ensure_source_entry() {
    if apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $qt_source_version"; then
        return
    fi
    if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
        fail "Debian's source of qt6-base $qt_source_version is needed, but no deb-src entry" \
            "lists it; add one for your Debian archive (as root) and run again"
    fi
    local entries
    entries=$(
        {
            [ -f /etc/apt/sources.list.d/debian.sources ] &&
                awk -v RS= '/(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ {
                    out = ""
                    n = split($0, lines, "\n")
                    for (i = 1; i <= n; i++) {
                        if (lines[i] ~ /^#/) continue
                        if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                        out = out lines[i] "\n"
                    }
                    print out
                }' /etc/apt/sources.list.d/debian.sources
            [ -f /etc/apt/sources.list ] &&
                sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\(.*\)$/\2/p' \
                    /etc/apt/sources.list | while read -r uri suite components; do
                    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' \
                        "$uri" "$suite" "$components"
                done
        } || true
    )
    [ -n "$entries" ] || fail "no Debian archive found in the apt sources to take the source from"
    echo "windows.sh: adding $source_entry for Debian's source packages"
    printf '# Source packages of the same archives, for building the toolkit for Windows.\n%s' \
        "$entries" | "${sudo[@]}" tee "$source_entry.tmp" >/dev/null
    "${sudo[@]}" mv "$source_entry.tmp" "$source_entry"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3 update -qq
    apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $qt_source_version" ||
        fail "Debian's archive offers no source of qt6-base $qt_source_version, the version" \
            "installed here; bring the host's Qt up to date (apt-get upgrade) and run again"
}

build_toolkit() {
    mkdir -p "$toolkit_root"
    # One build at a time per configuration; whoever comes second waits and uses it.
    exec 9>"$toolkit_dir.lock"
    if ! flock -n 9; then
        echo "windows.sh: waiting for another build of the toolkit in $toolkit_dir"
        flock 9
    fi
    if [ -f "$toolkit_dir/.complete" ]; then
        exec 9>&-
        return
    fi
    echo "windows.sh: building Qt $qt_source_version for Windows into $toolkit_prefix"
    ensure_source_entry
    # A folder without the stamp is what an interrupted or failed build left: start afresh.
    rm -rf "$toolkit_dir"
    local work=$toolkit_dir/work logs=$toolkit_dir/logs
    mkdir -p "$work" "$logs"
    step "fetching the toolkit's source from Debian" "$logs/fetch.log" \
        bash -c 'cd "$1" && apt-get -o Acquire::Retries=3 source --download-only "qt6-base=$2"' \
        _ "$work" \
        "$qt_source_version"
    step "unpacking the toolkit's source with Debian's patches" "$logs/unpack.log" \
        bash -c 'cd "$1" && dpkg-source -x qt6-base_*.dsc src' _ "$work"
    step "configuring the toolkit" "$logs/configure.log" \
        cmake -S "$work/src" -B "$work/build" "${toolkit_options[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$toolkit_prefix"
    step "building the toolkit" "$logs/build.log" cmake --build "$work/build"
    step "installing the toolkit" "$logs/install.log" cmake --install "$work/build"
    # The source package stays, for the notices and the source archive (toolkit_source).
    mkdir -p "$toolkit_dir/source"
    mv "$work"/qt6-base_* "$toolkit_dir/source/"
    rm -rf "$work"
    touch "$toolkit_dir/.complete"
    exec 9>&-
}

# What the packages need of the toolkit besides its files, kept in its cache folder and filled
# in when missing (a toolkit cached before they were kept gets them too): the licence notices
# of the parts its configuration compiled in, and its corresponding source, which is Debian's
# source package exactly as built, the configure options and the toolchain file.
toolkit_source() {
    local source=$toolkit_dir/source notices=$toolkit_dir/notices
    if [ -f "$source/.complete" ] && [ -f "$notices/.complete" ]; then
        return
    fi
    exec 9>"$toolkit_dir.lock"
    if ! flock -n 9; then
        echo "windows.sh: waiting for another user of the toolkit in $toolkit_dir"
        flock 9
    fi
    local logs=$toolkit_dir/logs work=$toolkit_dir/notices-work
    mkdir -p "$source" "$logs"
    if ! [ -f "$source/.complete" ]; then
        if ! ls "$source"/qt6-base_*.dsc >/dev/null 2>&1; then
            ensure_source_entry
            step "fetching the toolkit's source from Debian" "$logs/fetch-source.log" \
                bash -c 'cd "$1" && apt-get -o Acquire::Retries=3 source --download-only "qt6-base=$2"' \
                _ "$source" "$qt_source_version"
        fi
        printf '%s\n' "${toolkit_options[@]}" >"$source/configure-options.txt"
        cp "$toolchain" "$source/"
        touch "$source/.complete"
    fi
    if ! [ -f "$notices/.complete" ]; then
        rm -rf "$work"
        mkdir -p "$work"
        step "unpacking the toolkit's source for its licence notices" "$logs/notices-unpack.log" \
            bash -c 'cd "$2" && dpkg-source -x "$1"/qt6-base_*.dsc src' _ "$source" "$work"
        step "gathering the toolkit's licence notices" "$logs/notices.log" \
            packaging/windows/qt_notices.sh "$work/src" "$toolkit_prefix" \
            /usr/lib/qt6/libexec/qtattributionsscanner "$notices"
        rm -rf "$work"
        touch "$notices/.complete"
    fi
    exec 9>&-
}

# The build folder follows the toolkit: one configured against another toolkit starts afresh.
configure_program() {
    mkdir -p "$build_dir/logs"
    if [ -f "$build_dir/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_PREFIX_PATH:[A-Z]*=$toolkit_prefix" "$build_dir/CMakeCache.txt"; then
        rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
    fi
    step "configuring Tavrin for Windows" "$build_dir/logs/configure.log" \
        cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$toolkit_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$qt_host_cmake_dir" \
        -DTAVRIN_QT_NOTICES_DIR="$toolkit_dir/notices" -DTAVRIN_QT_SOURCE_DIR="$toolkit_dir/source"
    step "building tavrin.exe and the Windows tests" "$build_dir/logs/build.log" \
        cmake --build "$build_dir"
}

has_package_target() {
    # All of the list is read: grep -q would stop early, and ninja's broken pipe fail the check.
    ninja -C "$build_dir" -t targets all 2>/dev/null | grep '^windows_packages:' >/dev/null
}

# Whatever a failed or interrupted step left under a package's name is not a package.
remove_packages() {
    rm -f "$build_dir"/tavrin-*-windows-x64.zip "$build_dir"/tavrin-*-windows-x64-setup.exe \
        "$build_dir"/tavrin-*-windows-x64-sources.tar.xz
}

make_packages() {
    local log=$build_dir/logs/package.log
    echo "windows.sh: making the Windows packages (log: $log)"
    trap 'remove_packages; exit 130' INT TERM
    if ! cmake --build "$build_dir" --target windows_packages >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        remove_packages
        fail "step 'making the Windows packages' failed; its log is $log"
    fi
    trap - INT TERM
    ls "$build_dir"/tavrin-*-windows-x64.zip "$build_dir"/tavrin-*-windows-x64-setup.exe \
        "$build_dir"/tavrin-*-windows-x64-sources.tar.xz
}

run_tests() {
    local log=$build_dir/logs/test.log
    echo "windows.sh: running the Windows tests under Wine (log: $log)"
    # Whatever happens to the run, no Wine server of the build's prefix outlives it.
    trap 'scripts/wine-run.sh --stop "$build_dir/wine"; scripts/wine-run.sh --stop "$build_dir/wine-x11"' EXIT
    if ! ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"; then
        fail "step 'running the Windows tests' failed; its log is $log"
    fi
    scripts/list-skips.sh "$build_dir"
}

# Whether Wine starts a program at all, in a prefix and a home of its own, before anything is
# built for it: a host that cannot (Wine missing, no prefix made, no 64-bit program run) fails
# the pass with one line that names the cause, rather than with every test.
check_wine() {
    local check=$build_dir/wine-check output
    source scripts/wine-loader.sh
    [ -x "$wine" ] || fail "this host cannot run Wine: $wine is missing (Debian package wine64)"
    rm -rf "$check"
    mkdir -p "$check/home"
    output=$(HOME=$check/home WINEPREFIX=$check/prefix WINEDEBUG=-all \
        WINEDLLOVERRIDES=mscoree,mshtml= timeout 300 "$wine" cmd /c echo Wine runs 2>&1 </dev/null) ||
        true
    WINEPREFIX=$check/prefix wineserver -k 2>/dev/null || true
    rm -rf "$check"
    if ! grep -q '^Wine runs' <<<"${output//$'\r'/}"; then
        fail "this host cannot run Wine: $(grep -v '^[[:space:]]*$' <<<"$output" | tail -n 1 ||
            echo "$wine printed nothing")"
    fi
    echo "windows.sh: Wine runs 64-bit programs here"
}

# Whether the toolkit could be built within CI's 90 minutes, given the seconds the run has used
# up: prints why not, or nothing. Configuring it takes about 1 minute, building it 7 on 16 cores
# and 38 on 2; the rest of the pass (packages, Tavrin, the tests under Wine) about 5 minutes on
# 16 cores and 15 on 2. Its source and build trees take about 1.5 GB, the Windows build and its
# Wine prefixes about 2.5 GB.
cannot_build_in_time() {
    local used=$1 cores free_kib minutes left
    cores=$(nproc)
    minutes=$((6 + 100 / cores))
    left=$((90 - used / 60 - 5))
    if [ "$minutes" -gt "$left" ]; then
        echo "building it and testing would take about $minutes minutes on $cores cores, while" \
            "CI has $left minutes left"
        return
    fi
    mkdir -p "$toolkit_root"
    for dir in "$toolkit_root" "$source_dir"; do
        free_kib=$(df -Pk "$dir" | awk 'NR == 2 { print $4 }')
        if [ "$free_kib" -lt $((6 * 1024 * 1024)) ]; then
            echo "building it needs about 6 GiB of free disk, and $dir has only" \
                "$((free_kib / 1024 / 1024)) GiB"
            return
        fi
    done
}

case "$mode" in
toolkit)
    install_packages
    toolkit_paths
    build_toolkit
    toolkit_source
    echo "$toolkit_prefix"
    ;;
build)
    install_packages
    toolkit_paths
    build_toolkit
    toolkit_source
    configure_program
    ;;
package)
    install_packages
    toolkit_paths
    build_toolkit
    toolkit_source
    configure_program
    has_package_target ||
        fail "this source tree has no Windows packaging rules: the build has no target" \
            "windows_packages"
    make_packages
    ;;
test | ci)
    if [ "$mode" = ci ]; then
        toolkit_paths
        if [ ! -f "$toolkit_dir/.complete" ]; then
            why=$(cannot_build_in_time "${2:-0}")
            if [ -n "$why" ]; then
                echo "Windows pass skipped: the toolkit for Windows is not cached, and $why."
                exit 0
            fi
        fi
    fi
    start=$SECONDS
    install_packages
    check_wine
    toolkit_paths
    build_toolkit
    toolkit_source
    configure_program
    if has_package_target; then
        make_packages
    else
        echo "windows.sh: this source tree has no Windows packaging rules (no target" \
            "windows_packages); testing without the packages"
    fi
    run_tests
    echo "windows.sh: the Windows pass took $((SECONDS - start)) s"
    ;;
esac
