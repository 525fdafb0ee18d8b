#!/usr/bin/env bash
# The Windows program's window under wine, on an X display of its own
# (xvfb-run, openbox): it opens, draws the title, takes Enter (the machine)
# and F12 (a screenshot in the Pictures folder's glacius), and Esc. Pictures
# of the whole display after each step go to OUT (title.png, machine.png,
# game-over.png), to look at.
#
#   xvfb-run -a -s "-screen 0 1024x768x24" tests/windows/window_check.sh EXE GAME_FOLDER OUT
set -euo pipefail
exe="$1" folder="$2" out="$3"
mkdir -p "$out"
grab() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1"; }
# wine's desktop process, if one lives on from a run without this display,
# would open no window here: a wine of this display's own.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
openbox >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT
pictures="$(wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')"
pictures="$(winepath -u "$pictures\\Pictures\\glacius" 2>/dev/null)"
rm -rf "$pictures"
(cd "$folder" && exec wine "$exe" >"$out/messages.txt" 2>&1) &
game=$!
# The window, by its title, within half a minute.
window=""
for _ in $(seq 60); do
    window="$(xdotool search --name '^GLACIUS' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "FAILED: no GLACIUS window"; exit 1; }
sleep 6   # the title drawn
grab title.png
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key Return
sleep 4
grab machine.png
xdotool key F12
sleep 2
xdotool key Escape
sleep 2
grab game-over.png
title="$(xdotool getwindowname "$window")"
wineserver -k || true
wait "$game" 2>/dev/null || true
echo "window title: $title"
shots=("$pictures"/glacius-*.png)
[ -s "${shots[0]}" ] || { echo "FAILED: F12 saved nothing in $pictures"; exit 1; }
# The picture as the player sees it, a 1600x1200 PNG, from its IHDR.
[ "$(od -An -tx1 -j16 -N8 "${shots[0]}" | tr -d ' \n')" = "00000640000004b0" ] ||
    { echo "FAILED: ${shots[0]} is not a 1600x1200 PNG"; exit 1; }
cp "${shots[0]}" "$out/f12.png"
echo "ok: the window opened, drew, took Enter, F12 (${shots[0]}) and Esc; pictures in $out"
