#!/usr/bin/env bash
# Installs what the build needs (on Debian, via sudo when not root), then
# configures and builds GLACIUS incrementally in build/.
# Used by play.sh and test.sh; extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/debian-packages.sh cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev

werror=OFF
[ -n "${CI:-}" ] && werror=ON   # warnings are errors in CI
cmake -S . -B build -DGLACIUS_WERROR="$werror" "$@" >/dev/null
cmake --build build -j "$(nproc)"
