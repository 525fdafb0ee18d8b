#!/usr/bin/env bash
# An ending from outside ends a window run of the Windows program under wine
# as a signal does on Linux: the recording written, the WAV file complete,
# no temporary file left, and the status given; the Linux program replays
# the recording. ENDING is console_event's: c (Ctrl+C in the console, 130)
# or logoff (the session's end as the window is told it, as when the game
# was started from Explorer, 129). (wine sends no Ctrl+Break, and no
# console-closed, log-off or shutdown event to a console: those are
# untested here.)
#
#   xvfb-run -a tests/windows/ending_check.sh EVENT_EXE ENDING STATUS GLACIUS_EXE PICTURES LINUX_GLACIUS WORK
set -euo pipefail
event="$1" ending="$2" want="$3" exe="$4" pictures="$5" linux="$6" work="$7"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
rm -rf "$work"
mkdir -p "$work"
cp "$pictures"/*.pix "$work/"
cd "$work"
# The helper runs in a console of wine's (wineconsole), which the program
# attaches to; its report is a file.
wine wineconsole "$(winepath -w "$event")" "$(winepath -w "$work/report.txt")" "$ending" 5 "$(winepath -w "$exe")" \
    --record run.rec --audio-out run.wav >/dev/null 2>&1 || true
for _ in $(seq 60); do
    grep -q '^status' report.txt 2>/dev/null && break
    sleep 0.5
done
wineserver -k 2>/dev/null || true
failed=0
tr -d '\r' <report.txt | grep -qx "status $want" || { echo "FAILED: $ending: $(cat report.txt 2>/dev/null)"; failed=1; }
if ls ./*.new >/dev/null 2>&1; then echo "FAILED: $ending left temporary files: $(ls ./*.new)"; failed=1; fi
[ -s run.rec ] || { echo "FAILED: $ending: no recording"; failed=1; }
size=$(stat -c %s run.wav 2>/dev/null || echo 0)
riff=$(od -An -tu4 -j4 -N4 run.wav 2>/dev/null | tr -d ' ' || echo 0)
data=$(od -An -tu4 -j40 -N4 run.wav 2>/dev/null | tr -d ' ' || echo 0)
((size > 44 && riff == size - 8 && data == size - 44)) ||
    { echo "FAILED: $ending: the WAV file is not complete (size $size, RIFF $riff, data $data)"; failed=1; }
mkdir -p replay
cp ./*.pix replay/
(cd replay && "$linux" --replay ../run.rec >replay.out 2>&1) || { echo "FAILED: Linux cannot replay it"; failed=1; }
((failed)) && exit 1
echo "ok: $ending ended the run with $want, $size bytes of WAV complete, the recording replays on Linux: $(tail -n 1 replay/replay.out)"
