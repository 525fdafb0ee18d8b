#!/usr/bin/env bash
# Builds the Debian package build/glacius_VERSION_ARCH.deb with CPack, from a
# release build in build-package/ with Debian's hardening flags, and checks
# it with lintian (which must find no error). Installs what it needs.
# Like every Debian game, the program goes to /usr/games.
#
#   scripts/package.sh [--install] [CMAKE_OPTION]...
#
# --install: then install the package with apt-get (via sudo when not
# root). Further arguments go to cmake's configure step
# (-DGLACIUS_PICTURE_URL=... for the metadata's screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."

install=no
if [ "${1:-}" = --install ]; then
    install=yes
    shift
fi
./scripts/debian-packages.sh cmake g++ make pkg-config libsdl2-dev libpng-dev dpkg-dev file lintian \
    desktop-file-utils appstream

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# -fno-ident: no compiler banner in the program (a section nobody reads).
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -fno-ident"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DGLACIUS_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@" >/dev/null
# Only what the package holds: the program, its pictures, its icons and its
# documents (not the benchmarks nor the tools beside them). CPack installs
# without building everything first (the option above).
cmake --build build-package -j "$(nproc)" --target glacius pictures icons install_documents
rm -rf build-package/cpack
(cd build-package && cpack -G DEB -B cpack >/dev/null)
mkdir -p build
deb="$(basename build-package/cpack/glacius_*.deb)"
cp "build-package/cpack/$deb" "build/$deb"
version="$(dpkg-deb -f "build/$deb" Version)"
[ "$(build-package/glacius --version)" = "glacius $version" ] ||
    { echo "glacius: the package is $version, the program says $(build-package/glacius --version)" >&2; exit 1; }
echo "glacius: built build/$deb"
lintian --fail-on error --info "build/$deb"

# The menu entry and the metadata, as installed.
desktop-file-validate dist/glacius.desktop
# The one warning left: the metadata's id is plain "glacius", not a reversed
# domain name, for the project has no domain of its own.
report="$(appstreamcli validate --no-net build-package/dist/glacius.metainfo.xml 2>&1 || true)"
if grep -E '^[EW]:' <<<"$report" | grep -vq 'cid-desktopapp-is-not-rdns'; then
    echo "$report" >&2
    exit 1
fi

if [ "$install" = yes ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "glacius: need root or sudo to install build/$deb" >&2; exit 1; }
        as_root=(sudo)
    fi
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "./build/$deb"
    echo "glacius: installed /usr/games/glacius"
fi
