#!/usr/bin/env bash
# Regenerates tests/golden/game.sha256, the hashes of the golden run, from
# the game as it is at COMMIT (default: main). The key script and the run's
# script are this checkout's; only the binary and its pictures are built
# from COMMIT, in a temporary directory. Use a commit before a change that
# must not alter what the game shows or plays, then run the tests.
#   scripts/golden.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
commit="${1:-main}"
sha=$(git rev-parse --verify "$commit^{commit}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git archive "$sha" | tar -x -C "$tmp/"
cmake -S "$tmp" -B "$tmp/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLACIUS_TESTS=OFF >/dev/null
cmake --build "$tmp/build" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target glacius pictures >/dev/null
cmake -DMODE=write -DGLACIUS="$tmp/build/glacius" -DPICTURES="$tmp/build" -DWORK="$tmp/work" \
      -DHASHES="$PWD/tests/golden/game.sha256" \
      -DSOURCE="$(git log -1 --format='%h %s' "$sha")" -P tests/cli/golden_run.cmake
