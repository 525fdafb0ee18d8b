#!/usr/bin/env bash
# Makes the recordings kept in tests/recordings again, as
# tests/recordings/fixtures.txt lists them, with BUILD/glacius (default:
# build) and its pictures. The ctests recordings.* replay them.
#
# It refuses, and writes nothing, when a recording comes out otherwise than
# the one kept while both are of the same version: the game's timing, a
# rule or the random draws changed, and so every recording made so far may
# replay another way. Raise the version first (CMakeLists.txt, and the
# versions that replay alike in src/app/recorded_run.cpp), build, run this
# again, and say in the commit what changed and why.
#   scripts/recordings.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
glacius=$(realpath "$build/glacius")
version=$(sed -n 's/^project(glacius VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
program=$("$glacius" --version)
if [ "$program" != "glacius $version" ]; then
    echo "recordings.sh: $build/glacius is $program, but CMakeLists.txt names $version: build it first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made=()
changed=()
refused=()
while IFS='|' read -r name keys clock until best; do
    [ -z "$name" ] || [[ $name == '#'* ]] && continue
    dir="$work/$name"
    mkdir -p "$dir"
    cp "$build"/*.pix "$dir"/
    if [ -f "$keys" ]; then cp "$keys" "$dir/keys"; else tr ';' '\n' <<<"$keys" >"$dir/keys"; fi
    # shellcheck disable=SC2059 # the best score is given as printf writes it
    [ -z "$best" ] || printf "$best" >"$dir/glacius.hgh"
    arguments=(--headless --clock "$clock" --keys keys --record "$name.rec")
    [ -z "$until" ] || arguments+=(--until "$until")
    # A run may end on the internal-error screen (status 1): the recording
    # tells it.
    (cd "$dir" && XDG_DATA_HOME="$dir/data" "$glacius" "${arguments[@]}" >/dev/null 2>run.log) || true
    if [ ! -s "$dir/$name.rec" ]; then
        echo "recordings.sh: $name was not recorded: $(cat "$dir/run.log")" >&2
        exit 1
    fi
    made+=("$name")
    kept="tests/recordings/$name.rec"
    [ -f "$kept" ] && cmp -s "$kept" "$dir/$name.rec" && continue
    [ -f "$kept" ] || continue
    changed+=("$name")
    grep -qx "program $program" "$kept" && refused+=("$name")
done <tests/recordings/fixtures.txt

if [ ${#refused[@]} -gt 0 ]; then
    for name in "${refused[@]}"; do
        echo "$name.rec, made again by $program, comes out otherwise than the one kept (made by the same version):"
        differences=$(diff <(grep -E '^(outcome|end) ' "tests/recordings/$name.rec") \
            <(grep -E '^(outcome|end) ' "$work/$name/$name.rec") | sed -n 's/^</  kept:/p; s/^>/  now: /p' || true)
        echo "${differences:-  the same outcome, but its keys reach the game at other times}"
    done
    echo "recordings.sh: the version is still $version: raise it (CMakeLists.txt, and the versions that replay alike" \
        "in src/app/recorded_run.cpp), build and run this again; nothing was written" >&2
    exit 1
fi
for name in "${made[@]}"; do cp "$work/$name/$name.rec" "tests/recordings/$name.rec"; done
for file in tests/recordings/*.rec; do
    name=$(basename "$file" .rec)
    [[ " ${made[*]} " == *" $name "* ]] || echo "recordings.sh: $file is not in fixtures.txt (remove it, or list it)"
done
echo "made ${#made[@]} recordings with $program${changed:+; changed: ${changed[*]} (say why in the commit)}"
