#!/usr/bin/env bash
# The window's figures, measured on the real glacius in a window under Xvfb
# (1920x1080, SDL's own drawing in software, the default window size):
#  - for each screen that waits for the player, the CPU it takes (the time
#    its threads ran, from /proc/PID/task/*/schedstat, as a share of one
#    core; exact to the nanosecond, so a short span is measured as well as
#    a long one) and how often it wakes
#    up (voluntary context switches a second, of all its threads and of the
#    main thread alone), measured over WINDOW_BENCH_SECONDS once the screen is
#    reached (goal: at most 1.0% of one core);
#    every screen twice: in the default window and on the whole desktop
#    (--fullscreen, 1920x1080); with the closing scroller and the
#    internal-error screen among them;
#  - resident memory at its peak (VmHWM) over those runs, for each size;
#  - how late a key pressed in the window reaches the game (from just before
#    it is sent to the display to the moment the game's keyboard takes it),
#    on two screens without a tune;
#  - the time from start to the first frame on the window, the median of 10;
#  - audio: the time from a tone asked for at the game clock to the moment
#    the buffer with its first sample is handed to the audio device,
#    timestamped in the program, and that plus the sample's place in the
#    buffer (median and largest), over WINDOW_BENCH_AUDIO_SECONDS.
# Every screen measured is checked by what it shows: the run's own
# screenshots at the start and at the end of its span (of the game's clock,
# which the window keeps to real time) go to build/screen_shows, which tells
# the screens by the marks of the pictures, sprites and texts on them; a
# screen that is not the one named is printed NOT CONFIRMED beside its
# figures. Prints the figures; asserts nothing.
#
# Usage: bench/window_bench.sh [BUILD_DIR]   (default: build)
# WINDOW_BENCH_SECONDS: the measured span of each screen (default 20; 5 in CI).
# WINDOW_BENCH_AUDIO_SECONDS: the audio run (default 60; 20 in CI).
# WINDOW_BENCH_SCREENS: only the screens named (space-separated), and no
# other figure (for a quick look at a few).
# WINDOW_BENCH_LOOK: the look every run draws in: sharp (the default),
# pixel-perfect or crt.
# WINDOW_BENCH_DISPLAY: the size of the display, and so of the whole desktop
# (default 1920x1080; 2560x1440 for the largest memory figure).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
glacius="$build/glacius"
span=${WINDOW_BENCH_SECONDS:-20}
audio_seconds=${WINDOW_BENCH_AUDIO_SECONDS:-60}
look=${WINDOW_BENCH_LOOK:-sharp}
display_size=${WINDOW_BENCH_DISPLAY:-1920x1080}
case $look in
    sharp) look_option=() ;;
    pixel-perfect) look_option=(--pixel-perfect) ;;
    crt) look_option=(--crt) ;;
    *) echo "window: WINDOW_BENCH_LOOK is sharp, pixel-perfect or crt, not '$look'" >&2; exit 2 ;;
esac
if [ -n "${CI:-}" ]; then  # CI has less time to spare
    span=${WINDOW_BENCH_SECONDS:-5}
    audio_seconds=${WINDOW_BENCH_AUDIO_SECONDS:-20}
fi

echo "== window"
if [ ! -x "$glacius" ]; then
    echo "window: skipped, no $glacius"
    exit 0
fi
if ! command -v Xvfb >/dev/null; then
    echo "window: installing xvfb"
    "$(dirname "$0")/../scripts/debian-packages.sh" xvfb >/dev/null 2>&1 || true
fi
if ! command -v Xvfb >/dev/null; then
    echo "window: skipped, Xvfb could not be installed"
    exit 0
fi

work=$(mktemp -d)
xvfb_pid=
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 "${display_size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
    echo "window: skipped, Xvfb did not start: $(tail -n 1 "$work/xvfb.log")"
    exit 0
fi
export DISPLAY=":$(head -n 1 "$work/display")"
# The settings file of a user who never changed anything.
export XDG_CONFIG_HOME="$work/config"
unset SDL_RENDER_DRIVER SDL_VIDEODRIVER

# A real sound card is used when there is one; else SDL's disk driver, which
# asks for buffers at a card's pace, writing to /dev/null: so every run pays
# for its sound as it would with a card.
audio_env=()
audio_name="a sound card"
if ! aplay -l 2>/dev/null | grep -q '^card'; then
    audio_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)
    audio_name="SDL's disk driver"
fi

# The screens, each with the keys that reach it, the time from which it is
# measured, and for some a clock, a span and a best score of their own
# (window_screens.txt tells how each is reached).
screens=()
while IFS= read -r line; do
    [ -z "$line" ] || [[ $line == '#'* ]] || screens+=("$line")
done <bench/window_screens.txt
# Each in the default window and on the whole desktop.
sized=()
for screen in "${screens[@]}"; do
    IFS='|' read -r name _ <<<"$screen"
    if [ -n "${WINDOW_BENCH_SCREENS:-}" ] && ! grep -qw -- "$name" <<<"$WINDOW_BENCH_SCREENS"; then continue; fi
    sized+=("$screen" "${screen/#$name/$name-full}")
done
screens=("${sized[@]}")

# Sums a field of /proc/PID/task/*/status.
threads_sum() { cat /proc/"$1"/task/*/status 2>/dev/null | awk -v f="$2:" '$1 == f { s += $2 } END { print s + 0 }'; }
# CPU time in ns of its threads (all of them live as long as the run).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
main_switches() { awk '$1 == "voluntary_ctxt_switches:" { print $2 }' /proc/"$1"/status 2>/dev/null || echo 0; }

# Whether a run's screenshots at the seconds given (DIR/seen-SECONDS.png)
# show the screen named (NAME-full: NAME): "" when they all do, else what
# was seen instead, as screen_shows names it.
screen_seen() {
    local want=${1%-full} dir=$2 at seen wrong=
    shift 2
    if [ ! -x "$build/screen_shows" ]; then
        echo "not checked, no $build/screen_shows"
        return
    fi
    for at in "$@"; do
        if [ ! -s "$dir/seen-$at.png" ]; then
            wrong+="${wrong:+; }no screenshot at $at s"
            continue
        fi
        seen=$("$build/screen_shows" "$dir/seen-$at.png" 2>&1 | sed 's/^.*: //')
        [ "$seen" = "$want" ] || wrong+="${wrong:+; }at $at s it shows $seen"
    done
    echo "$wrong"
}

# One screen: runs glacius in a directory of its own, waits until `from`
# seconds after its start, measures for `span` seconds, and writes
# "name cpu% wakeups/s main-wakeups/s peak-kB" to result.
measure() {
    local name=$1 keys=$2 from=$3 clock=${4:-12:00:00} span=${5:-$span} best=${6:-}
    local dir="$work/$name"
    mkdir -p "$dir"
    cp "$build"/*.pix "$dir"/ 2>/dev/null || true
    tr ';' '\n' <<<"$keys" >"$dir/keys"
    # What the screen shows where the span starts and where it ends.
    local shot=(--screenshot "$from:seen-$from.png" --screenshot "$((from + span)):seen-$((from + span)).png")
    [[ $name == *-full ]] && shot+=(--fullscreen)
    # shellcheck disable=SC2059 # the best score is given as printf writes it
    [ -z "$best" ] || printf "$best" >"$dir/glacius.hgh"
    (
        cd "$dir"
        local start
        start=$(date +%s.%N)
        env XDG_CONFIG_HOME="$dir/config" "${audio_env[@]}" "$glacius" --clock "$clock" --keys keys \
            --until $((from + span + 2)) "${shot[@]}" "${look_option[@]}" >/dev/null 2>run.log &
        local pid=$!
        sleep "$(awk -v a="$start" -v f="$from" -v n="$(date +%s.%N)" 'BEGIN { d = a + f - n; print (d > 0 ? d : 0) }')"
        local t0 c0 w0 m0 t1 c1 w1 m1 rss
        t0=$(date +%s.%N); c0=$(cpu_ns $pid); w0=$(threads_sum $pid voluntary_ctxt_switches); m0=$(main_switches $pid)
        sleep "$span"
        t1=$(date +%s.%N); c1=$(cpu_ns $pid); w1=$(threads_sum $pid voluntary_ctxt_switches); m1=$(main_switches $pid)
        rss=$(awk '$1 == "VmHWM:" { print $2 }' /proc/$pid/status 2>/dev/null || echo 0)
        wait $pid || true
        echo "$name $c0 $c1 $w0 $w1 $m0 $m1 $t0 $t1 $rss" >result
    ) &
    pids+=($!)
}

for screen in "${screens[@]}"; do
    IFS='|' read -r name keys from clock screen_span best <<<"$screen"
    measure "$name" "$keys" "$from" "$clock" "$screen_span" "$best"
done

# Meanwhile: audio latency, in a run of its own with the title music.
if [ -z "${WINDOW_BENCH_SCREENS:-}" ]; then
mkdir -p "$work/audio"
cp "$build"/*.pix "$work/audio"/ 2>/dev/null || true
(cd "$work/audio" && echo "1.5 Space" >keys &&
    env GLACIUS_BENCH_REPORT=1 "${audio_env[@]}" "$glacius" --clock 12:00:00 --keys keys --until "$audio_seconds" \
        --screenshot 3:seen-3.png --screenshot "$((audio_seconds - 1)):seen-$((audio_seconds - 1)).png" \
        >/dev/null 2>audio.log || true) &
pids+=($!)
fi

for pid in "${pids[@]}"; do wait "$pid" || true; done
pids=()

echo "window: CPU and wake-ups over ${span} s of each screen waiting for the player (the story prompt: 8 s)," \
    "$(nproc) x $(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), audio by $audio_name (goal <= 1.0%);" \
    "the $look look; NAME-full: on the whole desktop, $display_size; each screen seen at the start and the end of its span" \
    "(NOT CONFIRMED: it showed another)"
peak=0
peak_full=0
for screen in "${screens[@]}"; do
    IFS='|' read -r name _ _ <<<"$screen"
    if [ ! -s "$work/$name/result" ]; then
        echo "window:   $name: no result ($(tail -n 1 "$work/$name/run.log" 2>/dev/null))"
        continue
    fi
    read -r _ c0 c1 w0 w1 m0 m1 t0 t1 rss <"$work/$name/result"
    IFS="|" read -r _ _ from _ screen_span _ <<<"$screen"
    wrong=$(screen_seen "$name" "$work/$name" "$from" "$((from + ${screen_span:-$span}))")
    awk -v n="$name" -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v m0="$m0" -v m1="$m1" \
        -v t0="$t0" -v t1="$t1" -v wrong="$wrong" 'BEGIN {
            s = t1 - t0
            printf "window:   %-16s CPU %5.2f%% of one core, wake-ups %6.1f/s (main thread %6.1f/s)%s\n",
                n ":", (c1 - c0) / 1e7 / s, (w1 - w0) / s, (m1 - m0) / s,
                wrong == "" ? "" : "  NOT CONFIRMED: " wrong }'
    if [[ $name == *-full ]]; then
        ((rss > peak_full)) && peak_full=$rss
    else
        ((rss > peak)) && peak=$rss
    fi
done
echo "window: resident memory at its peak: $((peak / 1024)).$(((peak % 1024) * 10 / 1024)) MB in the default window," \
    "$((peak_full / 1024)).$(((peak_full % 1024) * 10 / 1024)) MB on the whole desktop"
[ -n "${WINDOW_BENCH_SCREENS:-}" ] && exit 0

# How late a typed key reaches the game: one window alone on the display (the
# keys go to it), twenty presses at odd moments of a frame.
key_latency() {
    local name=$1 keys=$2 from=$3
    local dir="$work/keys-$name"
    mkdir -p "$dir"
    cp "$build"/*.pix "$dir"/ 2>/dev/null || true
    tr ';' '\n' <<<"$keys" >"$dir/keys"
    (cd "$dir" && env XDG_CONFIG_HOME="$dir/config" GLACIUS_BENCH_REPORT=1 "${audio_env[@]}" "$glacius" \
        --clock 12:00:00 --keys keys --until $((from + 12)) --screenshot "$from:seen-$from.png" \
        --screenshot "$((from + 11)):seen-$((from + 11)).png" >/dev/null 2>run.log) &
    local pid=$!
    sleep "$from"
    python3 "$work/press.py" 20 >"$dir/sent" 2>>"$dir/run.log" || true
    wait $pid || true
    sed -n 's/^glacius: key taken at \([0-9]*\) ns$/\1/p' "$dir/run.log" >"$dir/taken"
    # Each press with the first key taken after it was sent.
    awk 'NR == FNR { sent[n++] = $1; next } { taken[m++] = $1 }
        END {
            j = 0
            for (i = 0; i < n; ++i) {
                while (j < m && taken[j] < sent[i]) ++j
                if (j < m && (i + 1 >= n || taken[j] < sent[i + 1])) printf "%.1f\n", (taken[j] - sent[i]) / 1e6
            }
        }' "$dir/sent" "$dir/taken" | sort -n >"$dir/latencies"
    local k wrong
    wrong=$(screen_seen "$name" "$dir" "$from" "$((from + 11))")
    [ -n "$wrong" ] && wrong="; NOT CONFIRMED: $wrong"
    k=$(wc -l <"$dir/latencies")
    if ((k == 0)); then
        echo "no key reached the game ($(tail -n 1 "$dir/run.log"))$wrong"
        return
    fi
    echo "median $(sed -n "$(((k + 1) / 2))p" "$dir/latencies") ms, largest $(tail -n 1 "$dir/latencies") ms," \
        "over $k of 20 presses$wrong"
}
# The presses come from one process that stays connected to the display
# (the X test extension, through Python's ctypes), each timestamped just
# before it is sent: a tool started for each press would add its own start.
cat >"$work/press.py" <<'PRESS'
import ctypes, ctypes.util, sys, time
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
code = x11.XKeysymToKeycode(display, 0x78)  # x: no key of the game's on these screens
for i in range(int(sys.argv[1])):
    print(time.time_ns(), flush=True)  # the system clock, as the program reports it
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    x11.XFlush(display)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    time.sleep(0.3 + (i * 37 % 100) / 1000)  # at odd moments of a frame
PRESS
if command -v python3 >/dev/null && python3 -c 'import ctypes.util, sys; sys.exit(not ctypes.util.find_library("Xtst"))'; then
    echo "window: a key pressed (X test extension) until the game's keyboard takes it, title with the sound off:" \
        "$(key_latency title-sound-off '1.5 Space;4 F10' 6)"
    echo "window: a key pressed (X test extension) until the game's keyboard takes it, machine waiting for a coin:" \
        "$(key_latency machine-coin '1.5 Space;4 Enter' 8)"
else
    echo "window: key latency: skipped, no python3 or no libXtst"
fi

starts=()
mkdir -p "$work/first"
cp "$build"/*.pix "$work/first"/ 2>/dev/null || true
for _ in $(seq 10); do
    before=$(date +%s%N)
    (cd "$work/first" && env GLACIUS_BENCH_REPORT=1 "${audio_env[@]}" "$glacius" --until 0.3 2>first.log >/dev/null) ||
        true
    at=$(sed -n 's/^glacius: first frame at \([0-9]*\) ns$/\1/p' "$work/first/first.log")
    [ -n "$at" ] && starts+=($(((at - before) / 100000)))
done
if ((${#starts[@]})); then
    median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n "$(((${#starts[@]} + 1) / 2))p")
    echo "window: start to first frame: $((median / 10)).$((median % 10)) ms, the median of ${#starts[@]}"
else
    echo "window: start to first frame: not reported ($(tail -n 1 "$work/first/first.log"))"
fi

latency=$(sed -n 's/^glacius: audio latency //p' "$work/audio/audio.log" | tail -n 1)
wrong=$(screen_seen title-music "$work/audio" 3 "$((audio_seconds - 1))")
if [ -n "$latency" ]; then
    echo "window: audio ($audio_name) over $audio_seconds s: from a tone asked for to the buffer with its first sample handed to the device: $latency${wrong:+  NOT CONFIRMED: $wrong}"
else
    echo "window: audio: no figures ($(grep -m 1 'no sound' "$work/audio/audio.log" || echo 'no report'))"
fi
if [ "$audio_name" != "a sound card" ]; then
    echo "window: audio: the disk driver has no sound card behind it, so it cannot give the time from the" \
        "device to the loudspeaker (the card's own buffer) nor underruns: it takes every buffer at its own pace;" \
        "and it waits whole milliseconds between buffers (21 ms for the 21.3 ms of 1024 frames, 1.6% fast), so the" \
        "device is held nearer the edge of what the game has settled than a card that runs true would be"
fi
