#!/usr/bin/env bash
# Builds the game for 64-bit Windows on Debian:
# build-win/glacius-VERSION-windows-x86_64.zip. Installs what it needs (via
# sudo when not root); fetches SDL2 and libpng as Debian source packages
# through an apt configuration of its own in build-win/apt (the machine's
# package sources stay as they are), builds them once with mingw-w64 into
# build-win/deps, which later runs reuse, and cross-builds the game with
# cmake/mingw-w64-x86_64.cmake. The picture tool is built for this machine,
# so the pictures and the icon are the Linux build's own.
#
#   scripts/windows.sh [--test]
#
# --test: then runs the unit tests that need no POSIX under wine, and plays
# the zip's program under wine against the Linux one (tests/windows/check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

run_tests=0
case "${1:-}" in
    "") ;;
    --test) run_tests=1 ;;
    *) echo "usage: scripts/windows.sh [--test]" >&2; exit 2 ;;
esac

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev dpkg-dev zip
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev)
((run_tests)) && packages+=(libgtest-dev wine wine64 unzip xvfb xauth openbox xdotool x11-apps netpbm)
./scripts/debian-packages.sh "${packages[@]}"

jobs=$(nproc)
((jobs > 8)) && jobs=8
out="$root/build-win"
mingw=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# SDL2 and libpng, upstream versions; Debian's packaging of them gives the
# patches (and for libpng, Debian's security fixes).
sdl_version=2.26.5
png_version=1.6.39
deps="$out/deps/sdl2-$sdl_version-libpng-$png_version"

fetch_sources() {
    local apt="$out/apt" src="$1"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$src"
    # The machine's own Debian archive (its deb entries), as a source entry.
    local uri suite
    uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    suite=$(sed -n 's/^Suites: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${uri:-http://deb.debian.org/debian} ${suite:-bookworm} main" \
        >"$apt/sources.list"
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1)
    apt-get "${options[@]}" -qq update
    local package version
    for package in libsdl2:$sdl_version libpng1.6:$png_version; do
        version=$(apt-cache "${options[@]}" showsrc "${package%%:*}" | sed -n 's/^Version: //p' | head -n 1)
        case "$version" in
            "${package#*:}"*) ;;
            *) echo "glacius: the archive has ${package%%:*} $version, not ${package#*:}" >&2; exit 1 ;;
        esac
        (cd "$src" && apt-get "${options[@]}" -qq source "${package%%:*}=$version" >/dev/null)
        echo "${package%%:*} $version" >>"$src/versions"
    done
}

build_dependencies() {
    local work="$out/deps/work"
    rm -rf "$work" "$deps"
    fetch_sources "$work/src"
    local sdl_src png_src
    sdl_src=$(find "$work/src" -maxdepth 1 -type d -name "libsdl2-$sdl_version*")
    png_src=$(find "$work/src" -maxdepth 1 -type d -name "libpng1.6-$png_version*")
    cmake -S "$sdl_src" -B "$work/sdl2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$work/sdl2.log"
    cmake --build "$work/sdl2" -j "$jobs" >>"$work/sdl2.log"
    cmake --install "$work/sdl2" >>"$work/sdl2.log"
    cmake -S "$png_src" -B "$work/libpng" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DZLIB_LIBRARY="/usr/$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$mingw/include" >"$work/libpng.log"
    cmake --build "$work/libpng" -j "$jobs" >>"$work/libpng.log"
    cmake --install "$work/libpng" >>"$work/libpng.log"
    # The licences go into the zip.
    mkdir -p "$deps/licences"
    cp "$sdl_src/LICENSE.txt" "$deps/licences/SDL2.txt"
    cp "$png_src/LICENSE" "$deps/licences/libpng.txt"
    cp "$work/src/versions" "$deps/versions"
    rm -rf "$work"
    touch "$deps/complete"
}

if [ -e "$deps/complete" ]; then
    echo "glacius: SDL2 and libpng for Windows from $deps ($(paste -sd, "$deps/versions"))"
else
    echo "glacius: fetching and building SDL2 $sdl_version and libpng $png_version for Windows into $deps"
    build_dependencies
fi

# The picture tool, for this machine.
cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLACIUS_TESTS=OFF >/dev/null
native_targets=(picturegen)
((run_tests)) && native_targets+=(glacius)   # what the checks compare with
cmake --build "$out/native" -j "$jobs" --target "${native_targets[@]}" >/dev/null

# The game, for Windows.
werror=OFF
[ -n "${CI:-}" ] && werror=ON   # warnings are errors in CI
# With --test, the unit tests that need no POSIX too (tests/windows_tests.cmake).
tests=OFF
game_targets=(glacius pictures picturegen)
((run_tests)) && tests=ON && game_targets+=(glacius_windows_tests)
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLACIUS_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLACIUS_TESTS="$tests" -DGLACIUS_WERROR="$werror" \
    -DGLACIUS_PICTUREGEN="$out/native/tools/picturegen/picturegen" >/dev/null
cmake --build "$out/game" -j "$jobs" --target "${game_targets[@]}"

# The zip: the program (without its debugging information), the pictures
# beside it, the README and the pages it links to, and the licences.
version=$(sed -n 's/^project(glacius VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="glacius-$version-windows-x86_64"
stage="$out/stage/$name"
rm -rf "$out/stage" "$out/$name.zip"
mkdir -p "$stage/licences" "$stage/docs"
$mingw-strip -o "$stage/glacius.exe" "$out/game/glacius.exe"
for picture in pingmove pingwale pingsurp pingfrom pingtitl pingplay; do
    cp "$out/game/$picture.pix" "$stage/"
done
cp README.md "$stage/README.md"
cp docs/*.md docs/*.png "$stage/docs/" 2>/dev/null || cp docs/*.md "$stage/docs/"
cp LICENSE "$stage/LICENSE.txt"
cp "$deps/licences/SDL2.txt" "$deps/licences/libpng.txt" "$stage/licences/"
cp "/usr/share/doc/libz-mingw-w64-dev/copyright" "$stage/licences/zlib.txt"
# Linked in too: mingw-w64's runtime and its threads library.
cp "/usr/share/doc/mingw-w64-x86-64-dev/copyright" "$stage/licences/mingw-w64.txt"
# The same files give the same zip.
find "$stage" -exec touch -h -d "2026-12-20 12:00:00 UTC" {} +
(cd "$out/stage" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -D "$out/$name.zip" -@)
echo "glacius: built build-win/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KiB)"

if ((run_tests)); then
    echo "== the unit tests under wine"
    ctest --test-dir "$out/game" -j "$jobs" --output-on-failure
    bash tests/windows/check.sh "$out/$name.zip" "$root/build-win/native"
fi
