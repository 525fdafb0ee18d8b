#!/usr/bin/env bash
# How often a single press of Enter leaves the credits with the sound off:
# one headless run of the real glacius for each of PRESSES press times
# (default 120). Each run skips the intro, switches the sound off on the
# title (F10 at 4 s), opens the credits (f at 6 s) and presses Enter once, at
# 8 s plus i x STEP us; a screenshot a second later shows the title when the
# press was taken and still the credits when it was lost. The screens are
# told by what they show (screen_shows): before the press the run must show
# the title with the sound off at 5.5 s and the credits at 7.9 s, or it
# counts as neither. The step (7.3 us, not a divisor of the 15 us that a
# statement costs) spreads the presses over about 30 passes of the loop and
# over every moment of a pass. Prints the share; asserts nothing.
#
# Usage: bench/credits_tap_sweep.sh [BUILD_DIR]   (default: build)
# PRESSES: how many press times (default 120); STEP_NS: their spacing in ns
# (default 7300).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
presses=${PRESSES:-120}
step_ns=${STEP_NS:-7300}
for tool in glacius screen_shows; do
    if [ ! -x "$build/$tool" ]; then
        echo "credits sweep: no $build/$tool (build it first)" >&2
        exit 2
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/*.pix "$work"/
printf '0,"GLACIUS"\r\n' >"$work/glacius.hgh"

taken=0
lost=0
other=0
for ((i = 0; i < presses; ++i)); do
    at_ns=$((8000000000 + i * step_ns))
    at=$(printf '%d.%09d' $((at_ns / 1000000000)) $((at_ns % 1000000000)))
    printf '1.5 Space\n4 F10\n6 f\n%s Enter\n' "$at" >"$work/keys"
    (cd "$work" && rm -f off.png credits.png after.png &&
        XDG_CONFIG_HOME="$work/config" "$build/glacius" --headless --clock 12:00:00 --keys keys --until 9.5 \
            --screenshot 5.5:off.png --screenshot 7.9:credits.png --screenshot 9:after.png >/dev/null 2>&1) || true
    shown=$(cd "$work" && "$build/screen_shows" off.png credits.png after.png 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
    case "$shown" in
    # The fresh title shows its picture's own sound icon, whatever the switch.
    "title-sound-off credits title-music ") taken=$((taken + 1)) ;;
    "title-sound-off credits credits ") lost=$((lost + 1)) ;;
    *)
        other=$((other + 1))
        echo "credits sweep: press at $at s: the screens were: ${shown:-none}" >&2
        ;;
    esac
done
share=$(awk -v l="$lost" -v n="$((taken + lost))" 'BEGIN { printf "%.2f", n ? l / n : 0 }')
echo "credits, sound off: a single Enter at $presses press times from 8 s, every $((step_ns / 1000)).$(((step_ns % 1000) / 100)) us:" \
    "$taken taken, $lost lost ($share of the presses lost)$( ((other)) && echo ", $other runs that did not reach the credits")"
