#!/usr/bin/env bash
# Builds GLACIUS and starts it in a window. Arguments go to the game
# (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cd build
exec ./glacius "$@"
