#!/usr/bin/env bash
# Builds GLACIUS as a web page into build-web/page/ and serves it on
# http://127.0.0.1:8000/ (another port with PORT=...).
#   ./scripts/web.sh            build and serve
#   ./scripts/web.sh --build    only build
#   ./scripts/web.sh --test     build and run the browser test (headless Chromium)
#   ./scripts/web.sh --bench    build and print the page's figures
# Installs what is missing on Debian (via sudo when not root): emscripten and
# the native build's packages (the picture files are drawn natively); for
# --test and --bench also chromium-headless-shell, and puppeteer-core from the
# npm registry into tests/browser/node_modules.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
case "${1:-}" in
    "") ;;
    --build) mode=build ;;
    --test) mode=test ;;
    --bench) mode=bench ;;
    *) echo "usage: $0 [--build | --test | --bench]" >&2; exit 2 ;;
esac

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev emscripten)
if [ "$mode" = test ] || [ "$mode" = bench ]; then packages+=(chromium-headless-shell npm); fi
# npm may come with a node of its own (not Debian's package).
if command -v npm >/dev/null; then packages=("${packages[@]/npm/}"); fi
read -r -a packages <<<"${packages[*]}"
./scripts/debian-packages.sh "${packages[@]}"

# Debian's emscripten finds Debian's JavaScript modules (acorn) here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
jobs=$(nproc)

# The six picture files and the page's icons, drawn by the native picturegen.
cmake -S . -B build-web/native -DGLACIUS_TESTS=OFF -DGLACIUS_WERROR="$werror" >/dev/null
cmake --build build-web/native -j "$jobs" --target pictures web_icons
# The bench tells the screens it measures by what they show, natively.
[ "$mode" = bench ] && cmake --build build-web/native -j "$jobs" --target screen_shows
mkdir -p build-web/pictures
for name in pingmove pingwale pingsurp pingfrom pingtitl pingplay; do
    cmp -s "build-web/native/$name.pix" "build-web/pictures/$name.pix" ||
        cp "build-web/native/$name.pix" "build-web/pictures/$name.pix"
done

# The page.
emcmake cmake -S src/host/web -B build-web/cmake -DGLACIUS_WERROR="$werror" \
    -DGLACIUS_PICTURES="$PWD/build-web/pictures" -DGLACIUS_ICONS="$PWD/build-web/native/web-icons" \
    -DGLACIUS_PAGE="$PWD/build-web/page" >/dev/null
cmake --build build-web/cmake -j "$jobs"
echo "glacius: the page is in build-web/page/ (static files: any web server can host them)"

if [ "$mode" = test ] || [ "$mode" = bench ]; then
    if [ ! -d tests/browser/node_modules/puppeteer-core ]; then
        echo "glacius: installing puppeteer-core into tests/browser/node_modules" >&2
        (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
    fi
fi
case "$mode" in
    build) ;;
    serve) exec node scripts/serve.mjs build-web/page "${PORT:-8000}" ;;
    test)
        node --test tests/browser/serve_test.mjs
        exec node tests/browser/browser_test.mjs ;;
    bench) exec node bench/web_bench.mjs ;;
esac
