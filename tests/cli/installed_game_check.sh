#!/usr/bin/env bash
# Plays an installed glacius as a player would: from an empty folder, with a
# fresh XDG_DATA_HOME, a short game to a new best score.
#
#   tests/cli/installed_game_check.sh PROGRAM SHARE
#
# PROGRAM is the installed program, SHARE the folder it should take the
# pictures from. The record must land in the game folder, nothing in the
# working folder, and a second run must show the best score.
set -euo pipefail
glacius="$(realpath "$1")"
share="$(realpath "$2")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/play" "$scratch/shots"
export XDG_DATA_HOME="$scratch/data"
game="$XDG_DATA_HOME/glacius"
fail() { echo "installed_game_check: $*" >&2; exit 1; }

cd "$scratch/play"
where="$("$glacius" --where)"
[[ "$where" == *"game folder: $game "* ]] || fail "--where names another game folder: $where"
[[ "$where" == *"pictures:    $share"* ]] || fail "--where names other pictures: $where"
[ ! -e "$game" ] || fail "--where made the game folder"

# Skip the intro, start a game, one turn, end it, and enter the name ABC for
# the new best score; gaps of seconds, so every key meets its screen. Game
# over throws away the keys that wait before every read, so its Space is
# pressed a few times; the name entry throws away those left over.
cat > "$scratch/game.keys" <<'KEYS'
2    Space
10   Enter
14   Space
16   Up
18   Space
26   Esc
34   Space
34.5 Space
35   Space
35.5 Space
36   Space
40   a
41   b
42   c
KEYS
"$glacius" --headless --clock 21:07:43 --keys "$scratch/game.keys" --until 50 \
    --screenshot 8:"$scratch/shots/first-title.png" || fail "the first run ended with status $?"
[ -d "$game" ] || fail "the first run made no game folder $game"
[ -z "$(ls -A "$scratch/play")" ] || fail "the game wrote into the working folder: $(ls -A "$scratch/play")"
record="$(tr -d '\r' < "$game/glacius.hgh" | tr '\n' ' ')"
[[ "$record" =~ ^[1-9][0-9]*\ \"ABC\"\ $ ]] || fail "the game folder's record is not a best score of ABC: $record"

printf '2 Space\n' > "$scratch/title.keys"
"$glacius" --headless --clock 21:07:43 --keys "$scratch/title.keys" --until 10 \
    --screenshot 8:"$scratch/shots/second-title.png" || fail "the second run ended with status $?"
cmp -s "$scratch/shots/first-title.png" "$scratch/shots/second-title.png" &&
    fail "the second run's title does not show the new best score"
# The same record in a folder of its own, with the pictures, gives the same
# title: the second run showed the record it read.
mkdir "$scratch/own"
cp "$share"/*.pix "$game/glacius.hgh" "$scratch/own/"
cd "$scratch/own"
"$glacius" --headless --clock 21:07:43 --keys "$scratch/title.keys" --until 10 \
    --screenshot 8:"$scratch/shots/own-title.png" || fail "the run in its own folder ended with status $?"
cmp -s "$scratch/shots/second-title.png" "$scratch/shots/own-title.png" ||
    fail "the second run's title differs from the same record's in a folder of its own"
echo "installed_game_check: $glacius plays, keeps its best score in $game, reads the pictures from $share"
