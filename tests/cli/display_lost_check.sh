#!/usr/bin/env bash
# The display goes away under a window run (its X server stops): the run
# ends as on a hangup, with status 129, the recording written and the WAV
# file complete, and no temporary file left beside them.
# Exits 77 (skipped) when Xvfb is missing; under CI=true, where CI installs
# it, that fails instead.
# Usage: display_lost_check.sh GLACIUS PICTURE_DIR
set -euo pipefail
glacius=$1
pictures=$2
if ! command -v Xvfb >/dev/null; then
    [ "${CI:-}" != true ] || { echo "FAILED: no Xvfb (package xvfb), which CI installs (CI=true)"; exit 1; }
    echo "skipped: no Xvfb"
    exit 77
fi

. "$(dirname "$0")/xvfb_session.sh"
start_xvfb 1280x1024
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$work/game"
cp "$pictures"/*.pix "$work/game"/

cd "$work/game"
timeout 60 "$glacius" --clock 12:00:00 --record run.rec --audio-out run.wav 2>"$work/run.log" &
game_pid=$!
# Once the run has played a while (its sound is being written), the display goes.
for _ in $(seq 200); do
    [ -n "$(find . -maxdepth 1 -name 'run.wav.*.new' -size +40k)" ] && break
    sleep 0.05
done
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
status=0
wait "$game_pid" || status=$?
[ "$status" -eq 129 ] || fail "the run ended with status $status, not 129: $(tail -n 3 "$work/run.log")"
leftover=$(find . -maxdepth 1 -name '*.new')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
[ -s run.rec ] || fail "no recording"
grep -q '^end .* stopped' run.rec || fail "the recording does not end as stopped: $(tail -n 1 run.rec)"
size=$(stat -c %s run.wav)
riff=$(od -An -tu4 -j4 -N4 run.wav | tr -d ' ')
data=$(od -An -tu4 -j40 -N4 run.wav | tr -d ' ')
((riff == size - 8 && data == size - 44 && data > 0)) || fail "the WAV file is not complete: $size bytes, RIFF $riff, data $data"
echo "the display went away: status 129, the recording and a complete WAV file ($size bytes) kept"
