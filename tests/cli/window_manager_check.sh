#!/usr/bin/env bash
# The real glacius in a window under a window manager that draws title bars
# (openbox on Xvfb), as a player meets it on a desktop:
#  - five launches, one place: the window comes back where it was;
#  - a remembered size far larger than the desktop, at a place off it, comes
#    back wholly on the desktop, frame and all;
#  - the window carries the game's icon (_NET_WM_ICON, 64 x 64);
#  - F12 names the screenshot's absolute path in the window's title;
#  - a button given a role on the options' controller page is written to
#    glacius.conf;
#  - a bad line of glacius.conf and a missing sound device are told there.
# Exits 77 (skipped) when Xvfb, openbox, xprop or xdotool is missing; under
# CI=true, where CI installs them, that fails instead.
# Usage: window_manager_check.sh GLACIUS PICTURE_DIR
set -euo pipefail
# (Pipes into sed, not head: a writer cut off by head would fail the pipe.)
glacius=$1
pictures=$2
for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null && continue
    [ "${CI:-}" != true ] ||
        { echo "FAILED: no $tool, which CI installs (CI=true; packages xvfb openbox x11-utils xdotool)"; exit 1; }
    echo "skipped: no $tool"
    exit 77
done

. "$(dirname "$0")/xvfb_session.sh"
start_xvfb 1920x1080
# A home of our own: the settings, the pictures folder, openbox's own files.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_PICTURES_DIR="$work/home/Pictures"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER WAYLAND_DISPLAY XDG_DATA_HOME
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$work/game"
cp "$pictures"/*.pix "$work/game"/
# A window is launched only once openbox has started, which its --startup
# command tells: it runs as openbox goes into its event loop. Naming itself
# on the root window (_NET_SUPPORTING_WM_CHECK) comes much earlier, and a
# window mapped between the two is never managed: openbox reads the map
# request into a queue of its own while it starts, and its event loop wakes
# only for what comes from the X server after. The window then never
# appears, and SDL waits for it without end in SDL_CreateWindow.
openbox --startup "touch '$work/openbox-started'" >"$work/openbox.log" 2>&1 &
openbox_pid=$!
extra_pids+=($!)
for _ in $(seq 300); do
    [ -e "$work/openbox-started" ] && break
    sleep 0.1
done
[ -e "$work/openbox-started" ] || fail "openbox did not start in 30 s: $(tail -n 3 "$work/openbox.log")"
settings="$XDG_CONFIG_HOME/glacius/glacius.conf"
place() { grep -E '^window_(x|y|width|height) = ' "$settings" | tr '\n' ' '; }

# Each launch has 30 s, and is killed 5 s after that: a run only notes a
# SIGTERM until its next operation, which a launch that hangs never reaches.
run() {
    local status=0
    (cd "$work/game" && timeout -k 5 30 "$glacius" --clock 12:00:00 "$@" 2>>"$work/run.log") || status=$?
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "glacius $* did not end in 30 s: $(tail -n 3 "$work/run.log")"
    [ "$status" -eq 0 ] || fail "glacius $* (status $status): $(tail -n 3 "$work/run.log")"
}

# Five launches, one place.
places=()
for _ in 1 2 3 4 5; do
    run --until 0.8
    places+=("$(place)")
done
for p in "${places[@]}"; do
    [ "$p" = "${places[0]}" ] || fail "the window moved between launches: $(printf '[%s] ' "${places[@]}")"
done
echo "five launches, one place: ${places[0]}"

# Remembered far too large and off the desktop: back on it, frame and all
# (openbox's title bar and borders make the frame larger than the inside).
printf 'window_width = 16384\nwindow_height = 16384\nwindow_x = 5000\nwindow_y = -300\n' >"$settings"
run --until 0.8
read -r x y w h < <(awk '/^window_x/ { x = $3 } /^window_y/ { y = $3 } /^window_width/ { w = $3 }
    /^window_height/ { h = $3 } END { print x, y, w, h }' "$settings")
((x >= 0 && y >= 0 && w >= 320 && h >= 240 && x + w < 1920 && y + h < 1080)) ||
    fail "a window of 16384x16384 at 5000,-300 came back as ${w}x${h} at $x,$y"
echo "a remembered 16384x16384 at 5000,-300 came back as ${w}x${h} at $x,$y"

# The icon, and F12 (pressed on the window: a scripted F12 is the game's)
# told in the title. The run goes on until the title has been read, and
# then ends as on a SIGTERM (143).
(cd "$work/game" && exec timeout -k 5 30 "$glacius" --clock 12:00:00 2>>"$work/run.log") &
game_pid=$!
# The window as soon as it is named; it is framed once the window manager
# has taken it (only then can it be activated), and the game sets its icon
# right after.
window=
for _ in $(seq 200); do
    window=$(xdotool search --name '^GLACIUS' 2>/dev/null | sed -n 1p) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no window named GLACIUS in 10 s"
framed=
for _ in $(seq 200); do
    framed=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null || true)
    icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | sed -n 1,2p || true)
    grep -q ' = ' <<<"$framed" && grep -q 'Icon (' <<<"$icon" && break
    sleep 0.05
done
grep -q ' = ' <<<"$framed" || fail "the window manager did not frame the window in 10 s: $framed"
grep -q 'Icon (64 x 64)' <<<"$icon" || fail "the window has no 64x64 icon: $icon"
echo "the window's icon: $(grep -o 'Icon (64 x 64)' <<<"$icon")"
timeout 10 xdotool windowactivate --sync "$window" key F12 2>/dev/null || fail "xdotool could not press F12 on the window"
title=
for _ in $(seq 200); do
    title=$(xprop -id "$window" _NET_WM_NAME 2>/dev/null || true)
    grep -q 'screenshot saved as' <<<"$title" && break
    sleep 0.05
done
kill -TERM "$game_pid" 2>/dev/null || true
status=0
wait "$game_pid" || status=$?
[ "$status" -eq 143 ] || fail "the F12 run ended with status $status, not 143: $(tail -n 3 "$work/run.log")"
shot=$(ls "$XDG_PICTURES_DIR"/glacius/glacius-*.png 2>/dev/null | sed -n 1p)
[ -n "$shot" ] || fail "F12 saved nothing in $XDG_PICTURES_DIR/glacius"
# The picture as the player sees it: 1600x1200 (the PNG header's width and height).
size=$(od -An -tu1 -j16 -N8 "$shot" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
[ "$size" = 1600x1200 ] || fail "F12 saved a picture of $size, not 1600x1200 as seen"
echo "F12 saved $size"
# xprop shows the title's quotes escaped.
grep -qF "screenshot saved as \\\"$shot\\\"" <<<"$title" || fail "the title did not name $shot: $title"
echo "the title said: $title"

# The controller's buttons in the options (F2, then PgDn): X given the
# space role is written to glacius.conf at once, as the only button line,
# and is still there once the run has ended.
(cd "$work/game" && exec timeout -k 5 30 "$glacius" --clock 12:00:00 2>>"$work/run.log") &
game_pid=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --pid "$game_pid" --name '^GLACIUS' 2>/dev/null | sed -n 1p) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no window named GLACIUS in 10 s"
for _ in $(seq 200); do
    xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = ' && break
    sleep 0.05
done
timeout 10 xdotool windowactivate --sync "$window" key F2 Next Down Down Right 2>/dev/null ||
    fail "xdotool could not press the options' keys on the window"
for _ in $(seq 200); do
    grep -q '^button_x = space$' "$settings" 2>/dev/null && break
    sleep 0.05
done
[ "$(grep '^button_' "$settings" 2>/dev/null || true)" = 'button_x = space' ] ||
    fail "the controller's page did not write button_x = space: $(grep '^button_' "$settings" || true)"
timeout 10 xdotool key --window "$window" Escape 2>/dev/null || true
kill -TERM "$game_pid" 2>/dev/null || true
status=0
wait "$game_pid" || status=$?
[ "$status" -eq 143 ] || fail "the controller's run ended with status $status, not 143: $(tail -n 3 "$work/run.log")"
grep -q '^button_x = space$' "$settings" || fail "button_x = space was not kept at the run's end"
echo "the options' controller page wrote: $(grep '^button_' "$settings")"

# A bad line of glacius.conf, then a missing sound device: each told in the
# title for a few seconds, in turn; the other settings still apply.
printf 'window_width = 640\nbad = 1\nwindow_height = 480\n' >"$settings"
(cd "$work/game" && SDL_AUDIODRIVER=no-such-driver exec timeout -k 5 30 "$glacius" --clock 12:00:00 \
    2>>"$work/run.log") &
game_pid=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --pid "$game_pid" --name '^GLACIUS' 2>/dev/null | sed -n 1p) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no window named GLACIUS in 10 s for the run with a bad settings line"
told=
for want in 'glacius.conf line 2: no setting is called \\"bad\\"; skipped' 'no sound'; do
    title=
    for _ in $(seq 300); do
        title=$(xprop -id "$window" _NET_WM_NAME 2>/dev/null || true)
        grep -q -- "$want" <<<"$title" && break
        sleep 0.05
    done
    grep -q -- "$want" <<<"$title" || { kill -TERM "$game_pid"; fail "the title never said $want: $title"; }
    told+="[$title] "
done
size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" || true
[ "$size" = 640x480 ] || fail "the settings around a bad line did not apply: the window is $size, not 640x480"
grep -qx 'bad = 1' "$settings" || fail "the unknown line was not kept: $(cat "$settings")"
echo "the title told in turn: $told"

# A window manager that stops answering never shows the window, and SDL
# waits for it inside SDL_CreateWindow. A SIGTERM still ends the run, and at
# once: the recording written (stopped at its start), the WAV file complete,
# no temporary file left, status 143.
kill -STOP "$openbox_pid"
(cd "$work/game" && exec "$glacius" --clock 12:00:00 --record "$work/hung.rec" --audio-out "$work/hung.wav" \
    2>>"$work/run.log") &
game_pid=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --pid "$game_pid" --name '^GLACIUS' 2>/dev/null | sed -n 1p) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { kill -CONT "$openbox_pid"; fail "no window named GLACIUS in 10 s under a stopped window manager"; }
sleep 0.5
kill -TERM "$game_pid" 2>/dev/null || true
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid"
    kill -CONT "$openbox_pid"
    fail "a SIGTERM did not end a run whose window the window manager never showed, in 10 s"
fi
status=0
wait "$game_pid" || status=$?
kill -CONT "$openbox_pid"
[ "$status" -eq 143 ] || fail "the run under a stopped window manager ended with status $status, not 143"
tail -n 1 "$work/hung.rec" | grep -qx 'end 0.000000000 stopped' ||
    fail "the recording of that run does not end where it stopped: $(tail -n 1 "$work/hung.rec" 2>&1)"
[ "$(head -c 4 "$work/hung.wav")" = RIFF ] || fail "the WAV file of that run is not complete"
leftover=$(find "$work" -maxdepth 2 -name '*.new' | sed -n 1p)
[ -z "$leftover" ] || fail "that run left a temporary file: $leftover"
echo "a SIGTERM ended a run whose window was never shown: status 143, its recording and WAV file written"
