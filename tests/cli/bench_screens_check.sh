#!/usr/bin/env bash
# Every screen the window's bench measures (bench/window_screens.txt) is the
# screen it names: each is played headless with its clock, keys and best
# score, and screenshots at the start and the end of its span (20 s, the
# bench's longest, unless the screen has its own) must show that screen, as
# build/screen_shows tells it. A change of the game's timing that moves a
# screen away from its keys fails here, not silently in the bench's figures.
# Usage: bench_screens_check.sh GLACIUS SCREEN_SHOWS PICTURE_DIR SCREENS_FILE
set -euo pipefail
glacius=$(realpath "$1")
screen_shows=$(realpath "$2")
pictures=$(realpath "$3")
screens=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
while IFS='|' read -r name keys from clock span best; do
    [ -z "$name" ] || [[ $name == '#'* ]] && continue
    dir="$work/$name"
    mkdir -p "$dir"
    cp "$pictures"/*.pix "$dir"/
    tr ';' '\n' <<<"$keys" >"$dir/keys"
    # shellcheck disable=SC2059 # the best score is given as printf writes it
    [ -z "$best" ] || printf "$best" >"$dir/glacius.hgh"
    end=$((from + ${span:-20}))
    (cd "$dir" && XDG_DATA_HOME="$dir/data" "$glacius" --headless --clock "${clock:-12:00:00}" --keys keys \
        --until $((end + 1)) --screenshot "$from:start.png" --screenshot "$end:end.png" >/dev/null 2>run.log) ||
        true
    for at in start end; do
        seen=$("$screen_shows" "$dir/$at.png" 2>&1 | sed 's/^.*: //') || true
        if [ "$seen" != "$name" ]; then
            echo "FAILED: $name at its $at ($from to $end s) shows $seen"
            failed=1
        fi
    done
    checked=$((checked + 1))
done <"$screens"
[ "$checked" -gt 0 ] || { echo "FAILED: no screen in $screens"; exit 1; }
[ "$failed" -eq 0 ] && echo "every screen of the bench is the one it names ($checked screens)"
exit "$failed"
