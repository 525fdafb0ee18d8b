#!/usr/bin/env bash
# The window's CPU while the help overlay is open: glacius in a window under
# Xvfb (1920x1080, SDL's own drawing in software, the default window size),
# on the title with its tune and on the machine waiting for a coin; F1 is
# typed into the window with xdotool, and the CPU its threads take (from
# /proc/PID/task/*/schedstat, as a share of one core) and its wake-ups are
# measured over WINDOW_BENCH_SECONDS (default 20) once the overlay is open;
# each screen twice. Goal: at most 1.0% of one core. Prints the figures;
# asserts nothing.
#
# Usage: bench/window_overlay_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
glacius="$build/glacius"
span=${WINDOW_BENCH_SECONDS:-20}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "window overlay: skipped, no $tool"; exit 0; }
done
[ -x "$glacius" ] || { echo "window overlay: skipped, no $glacius"; exit 0; }

work=$(mktemp -d)
xvfb_pid=
run_pid=
cleanup() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
unset SDL_RENDER_DRIVER SDL_VIDEODRIVER
audio_env=()
if ! aplay -l 2>/dev/null | grep -q '^card'; then audio_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null); fi

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" { s += $2 } END { print s + 0 }'; }

# NAME|KEYS (a key script that reaches the screen)|SECONDS before F1
screens=("title|1.5 Space|5" "machine|1.5 Space;4 Enter|12")
echo "window overlay: CPU over ${span} s with the help open, $(nproc) x $(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//') (goal <= 1.0%)"
for screen in "${screens[@]}"; do
    IFS='|' read -r name keys wait <<<"$screen"
    for round in 1 2; do
        dir="$work/$name-$round"
        mkdir -p "$dir"
        cp "$build"/*.pix "$dir"/
        tr ';' '\n' <<<"$keys" >"$dir/keys"
        (cd "$dir" && exec env XDG_CONFIG_HOME="$dir/config" "${audio_env[@]}" "$glacius" --clock 12:00:00 \
            --keys keys >/dev/null 2>run.log) &
        run_pid=$!
        sleep "$wait"
        window=$(xdotool search --name '^GLACIUS' | head -n 1)
        xdotool key --window "$window" F1
        sleep 1
        c0=$(cpu_ns $run_pid); w0=$(switches $run_pid); t0=$(date +%s.%N)
        sleep "$span"
        c1=$(cpu_ns $run_pid); w1=$(switches $run_pid); t1=$(date +%s.%N)
        kill "$run_pid" 2>/dev/null || true
        wait "$run_pid" 2>/dev/null || true
        run_pid=
        awk -v n="$name" -v r="$round" -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v t0="$t0" -v t1="$t1" \
            'BEGIN { d = t1 - t0; printf "window overlay:   %-8s run %d: %5.2f%% of a core, %6.1f wake-ups/s\n", n, r, 100 * (c1 - c0) / 1e9 / d, (w1 - w0) / d }'
    done
done
