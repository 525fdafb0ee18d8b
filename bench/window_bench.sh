#!/usr/bin/env bash
# The window's figures, measured on the real glacius under Xvfb:
#  - CPU while a waiting loop runs, with the title music on and with the sound
#    switched off (F10), over 30 s each, from GNU time (goal: at most 3% of
#    one core);
#  - resident memory at its peak in those runs (goal: at most 60 MB);
#  - time from start to the first presented frame, the median of 5 starts
#    (goal: at most 150 ms);
#  - audio underruns over a long run and the latency from a tone request to
#    the device (goals: none, and at most 30 ms).
# Prints the figures; asserts nothing.
#
# Usage: bench/window_bench.sh [BUILD_DIR]   (default: build)
# WINDOW_BENCH_SECONDS sets the length of each CPU run (default 30) and
# WINDOW_BENCH_AUDIO_SECONDS that of the audio run (default 600; 120 in CI).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
glacius="$build/glacius"
cpu_seconds=${WINDOW_BENCH_SECONDS:-30}
audio_seconds=${WINDOW_BENCH_AUDIO_SECONDS:-600}
[ -n "${CI:-}" ] && audio_seconds=${WINDOW_BENCH_AUDIO_SECONDS:-120}  # CI has less time to spare

echo "== window"
if [ ! -x "$glacius" ]; then
    echo "window: skipped, no $glacius"
    exit 0
fi
if ! command -v Xvfb >/dev/null || [ ! -x /usr/bin/time ]; then
    echo "window: skipped, needs Xvfb and GNU time (apt-get install xvfb time)"
    exit 0
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
    echo "window: skipped, Xvfb did not start: $(tail -n 1 "$work/xvfb.log")"
    exit 0
fi
export DISPLAY=":$(head -n 1 "$work/display")"
# The pictures beside the game, in a directory of its own.
cp "$build"/*.pix "$work"/ 2>/dev/null || true
cd "$work"

# A real sound card is used when there is one; else SDL's disk driver, which
# asks for buffers at a card's pace, writing to /dev/null: so every run pays
# for its sound as it would with a card. The long audio run goes on beside the
# others, in a directory of its own.
mkdir audio
cp ./*.pix audio/ 2>/dev/null || true
audio_driver=()
if ! aplay -l 2>/dev/null | grep -q '^card'; then
    audio_driver=(env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)
fi
(cd audio && GLACIUS_BENCH_REPORT=1 "${audio_driver[@]}" "$glacius" --until "$audio_seconds" 2>audio.log >/dev/null || true) &
audio_pid=$!

# One timed run: prints "CPU% MAX_RSS_KB" for glacius with the given options.
timed_run() {
    /usr/bin/time -f "%U %S %e %M" -o time.txt "${audio_driver[@]}" "$glacius" "$@" 2>>run.log >/dev/null || true
    awk '{ printf "%.2f %d\n", ($1 + $2) * 100 / ($3 > 0 ? $3 : 1), $4 }' time.txt
}

read -r cpu_music rss_music < <(timed_run --until "$cpu_seconds")
echo "0.5 F10" >sound-off.keys
read -r cpu_quiet rss_quiet < <(timed_run --until "$cpu_seconds" --keys sound-off.keys)
echo "window: CPU while waiting, title music on: ${cpu_music}% of one core over ${cpu_seconds} s (goal <= 3%)"
echo "window: CPU while waiting, sound off:      ${cpu_quiet}% of one core over ${cpu_seconds} s (goal <= 3%)"
rss=$((rss_music > rss_quiet ? rss_music : rss_quiet))
echo "window: resident memory at its peak: $((rss / 1024)).$(((rss % 1024) * 10 / 1024)) MB (goal <= 60 MB)"

starts=()
for _ in 1 2 3 4 5; do
    before=$(date +%s%N)
    GLACIUS_BENCH_REPORT=1 "$glacius" --until 0.3 2>first.log >/dev/null || true
    at=$(sed -n 's/^glacius: first frame at \([0-9]*\) ns$/\1/p' first.log)
    [ -n "$at" ] && starts+=($(((at - before) / 100000)))
done
if ((${#starts[@]})); then
    median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n "$(((${#starts[@]} + 1) / 2))p")
    echo "window: start to first frame: $((median / 10)).$((median % 10)) ms, the median of ${#starts[@]} (goal <= 150 ms)"
else
    echo "window: start to first frame: not reported ($(tail -n 1 first.log))"
fi

wait "$audio_pid" || true
audio_line=$(sed -n 's/^glacius: audio over //p' audio/audio.log | tail -n 1)
if [ -n "$audio_line" ]; then
    driver=${audio_driver[1]:-the sound card}
    echo "window: audio (${driver#SDL_AUDIODRIVER=}) over $audio_line (goals: no underrun, latency <= 30 ms)"
else
    echo "window: audio: no device ($(grep -m 1 'no sound' audio/audio.log || echo 'no report'))"
fi
