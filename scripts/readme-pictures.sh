#!/usr/bin/env bash
# Draws the README's pictures, docs/title.png and docs/machine.png, with the
# game's headless mode: the title, and the machine after a turn.
#
#   scripts/readme-pictures.sh [GLACIUS [FOLDER]]
#
# GLACIUS is the program (default: build/glacius, with its pictures beside
# it), FOLDER where the pictures go (default: docs). A test runs this into
# a scratch folder and fails when docs/ differs, so after a change to what
# the game shows, run it once and commit docs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
glacius="$(realpath "${1:-$root/build/glacius}")"
out="$(realpath -m "${2:-$root/docs}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$glacius")"/*.pix "$work"/

# Generous gaps: each key waits for a screen that has long been ready, and
# each picture is taken while the game waits for the next key.
cat > "$work/readme.keys" <<'KEYS'
2    Space   # skip the intro
10   Enter   # start a game
14   Space   # insert a coin
16   Up      # pull the lever: the reels spin
18   Space   # and stop
KEYS
cd "$work"
"$glacius" --headless --clock 21:07:43 --keys readme.keys --until 30 \
    --screenshot 8:"$out/title.png" --screenshot 28:"$out/machine.png"
