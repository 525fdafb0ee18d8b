#!/usr/bin/env bash
# Plays the Windows zip's program under wine and compares it with the Linux
# program, byte for byte:
#   - the pictures in the zip, those the Linux picture tool draws and those
#     the Windows picture tool draws under wine;
#   - the golden run (tests/golden) headless: its 28 screenshots and its WAV
#     against the Linux golden hashes, and the glacius.hgh it writes against
#     the Linux program's;
#   - glacius.hgh moved between the systems both ways: each reads the other's
#     and shows the same screens;
#   - a Linux recording replayed by the Windows program and a Windows
#     recording replayed by the Linux program, each as the other replays it;
#   - --help, --version and --where on the console, with the Windows folders;
#   - the window on Xvfb (window_check.sh): pictures of it in build-win/window;
#   - Ctrl+C in the console, and the session's end told to the window,
#     ending a window run (ending_check.sh).
#
#   tests/windows/check.sh ZIP NATIVE_BUILD
#
# NATIVE_BUILD is a Linux build folder of the same source with glacius and
# picturegen (scripts/windows.sh makes build-win/native). wine runs in a
# prefix of its own, build-win/wine, made on the first run.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
zip="$(realpath "$1")"
native="$(realpath "$2")"

export WINEPREFIX="$root/build-win/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=wine
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}
pass() { echo "ok: $*"; }

if [ ! -d "$WINEPREFIX" ]; then
    echo "glacius: making the wine prefix $WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
fi

unzip -q "$zip" -d "$work/zip"
game="$(find "$work/zip" -maxdepth 1 -mindepth 1 -type d)"
exe="$game/glacius.exe"
# The Windows program as a command, for the scripts that run "a glacius".
cat >"$work/glacius-wine" <<EOF
#!/usr/bin/env bash
exec "$wine" "$exe" "\$@"
EOF
chmod +x "$work/glacius-wine"
linux="$native/glacius"

echo "== the pictures"
mkdir -p "$work/pictures-linux" "$work/pictures-windows"
"$native/tools/picturegen/picturegen" --art art --out "$work/pictures-linux"
"$wine" "$native/../game/tools/picturegen/picturegen.exe" --art art --out "$work/pictures-windows" >/dev/null 2>&1 ||
    fail "picturegen.exe under wine"
for picture in pingmove pingwale pingsurp pingfrom pingtitl pingplay; do
    cmp -s "$game/$picture.pix" "$work/pictures-linux/$picture.pix" || fail "$picture.pix in the zip is not the Linux one"
    cmp -s "$work/pictures-windows/$picture.pix" "$work/pictures-linux/$picture.pix" ||
        fail "$picture.pix drawn on Windows is not the Linux one"
done
"$native/tools/picturegen/picturegen" --art art --icons "$work/icons-linux" --window-icon "$work/window_icon.inc"
"$wine" "$native/../game/tools/picturegen/picturegen.exe" --art art --icons "$work/icons-windows" \
    --window-icon "$work/window_icon-windows.inc" >/dev/null 2>&1 || fail "picturegen.exe --icons under wine"
diff -r -q "$work/icons-linux" "$work/icons-windows" >/dev/null || fail "the icons drawn on Windows are not the Linux ones"
cmp -s "$work/window_icon.inc" "$work/window_icon-windows.inc" || fail "the window icon drawn on Windows differs"
((failed)) || pass "the six pictures and the icons are the Linux ones"

echo "== the program needs only Windows' own DLLs"
headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
imports="$(sed -n 's/^.*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort)"
own="$(grep -vxE 'ADVAPI32|GDI32|IMM32|KERNEL32|MSVCRT|OLE32|OLEAUT32|SETUPAPI|SHELL32|USER32|VERSION|WINMM' \
    <<<"${imports//.DLL/}" || true)"
[ -z "$own" ] && pass "it imports $(tr '\n' ' ' <<<"$imports")" || fail "glacius.exe needs DLLs beside it: $own"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "glacius.exe is no window program"
version="$("$linux" --version | cut -d' ' -f2)"
strings -el "$exe" >"$work/strings.txt"
grep -qx "$version" "$work/strings.txt" || fail "glacius.exe has no version resource"

echo "== the console"
help="$("$wine" "$exe" --help 2>&1)" || fail "--help's status"
grep -q -- "--headless" <<<"$help" || fail "--help prints no usage: $help"
[ "$("$wine" "$exe" --version 2>&1 | tr -d '\r')" = "$("$linux" --version)" ] || fail "--version differs"
where="$(cd "$work" && "$wine" "$exe" --where 2>&1 | tr -d '\r')"
echo "$where"
grep -q '^game folder: .*AppData.*Roaming.*glacius' <<<"$where" || fail "--where names no roaming application data folder"
grep -q '^settings: .*AppData.*Roaming.*glacius.*glacius.conf' <<<"$where" || fail "--where names no settings there"
grep -q '^screenshots: .*glacius' <<<"$where" || fail "--where names no screenshot folder"
grep -q "^pictures: .*$(basename "$game")" <<<"$where" || fail "--where does not take the pictures beside the program"
status=0
"$wine" "$exe" --no-such-option >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a bad command line ends with $status, not 2"

# What a name from the command line leads to, as Windows tells it: a folder
# or a device is no key script, and a hard link of the key script (one file
# index on one volume) is no place for a recording.
mkdir -p "$work/names"
cp "$root/tests/golden/game.keys" "$work/names/keys.txt"
ln "$work/names/keys.txt" "$work/names/alias.txt"
refused() {  # refused TEXT ARGUMENT...: status 2, and stderr says TEXT
    local status=0 said
    said="$(cd "$work/names" && "$wine" "$exe" --headless --until 1 "${@:2}" 2>&1 >/dev/null)" || status=$?
    [ "$status" = 2 ] && grep -q -- "$1" <<<"$said" || fail "${*:2}: status $status, $said"
}
refused "not a regular file" --keys .
refused "not a regular file" --keys NUL
refused "would write over the key script" --keys keys.txt --record alias.txt
((failed)) || pass "folders, devices and hard links named on the command line are told apart"
# Names beyond ASCII, on the command line (UTF-16 there) and in the folder.
mkdir -p "$work/names/fjörð ❄"
cp "$work/names/keys.txt" "$work/names/fjörð ❄/tästen ❄.txt"
(cd "$work/names" && "$wine" "$exe" --headless --until 5 --keys "fjörð ❄/tästen ❄.txt" \
    --screenshot "4:fjörð ❄/bild ❄.png" --record "fjörð ❄/aufnahme ❄.rec" >/dev/null 2>&1) &&
    [ -s "$work/names/fjörð ❄/bild ❄.png" ] && [ -s "$work/names/fjörð ❄/aufnahme ❄.rec" ] &&
    pass "names beyond ASCII on the command line" || fail "names beyond ASCII on the command line"

echo "== the golden run"
cmake -DMODE=check -DGLACIUS="$work/glacius-wine" -DPICTURES="$game" -DWORK="$work/golden-windows ❄" \
    -P tests/cli/golden_run.cmake && pass "the golden run under wine matches tests/golden/game.sha256" ||
    fail "the golden run under wine"
cmake -DMODE=check -DGLACIUS="$linux" -DPICTURES="$game" -DWORK="$work/golden-linux" \
    -P tests/cli/golden_run.cmake || fail "the golden run on Linux"
# The golden run enters a new best score: both write the same file.
cmp "$work/golden-linux/glacius.hgh" "$work/golden-windows ❄/glacius.hgh" &&
    pass "glacius.hgh written on Windows is the Linux one ($(od -c "$work/golden-windows ❄/glacius.hgh" | head -n 1))" ||
    fail "glacius.hgh written on Windows differs from the Linux one"

echo "== glacius.hgh moved between the systems"
# A best score that only one system wrote, read by the other: the machine
# shows it, so the screens of a run in each folder are the same.
shots=(--screenshot 2:title.png --screenshot 8:scores.png --screenshot 25:later.png)
for way in linux-to-windows windows-to-linux; do
    mkdir -p "$work/$way/linux" "$work/$way/windows"
    cp "$game"/*.pix "$work/$way/linux/"
    cp "$game"/*.pix "$work/$way/windows/"
    printf '98765\r\n"%s"\r\n' "$way" >"$work/$way/glacius.hgh"
done
# From Linux: a best score the Linux program saved.
(cd "$work/linux-to-windows/linux" && cp ../glacius.hgh . &&
    "$linux" --headless --clock 12:34:56 --keys "$root/tests/golden/game.keys" --until 30 "${shots[@]}" >/dev/null 2>&1) || true
cp "$work/linux-to-windows/glacius.hgh" "$work/linux-to-windows/windows/glacius.hgh"
(cd "$work/linux-to-windows/windows" &&
    "$wine" "$exe" --headless --clock 12:34:56 --keys "$root/tests/golden/game.keys" --until 30 "${shots[@]}" >/dev/null 2>&1) || true
# From Windows: the golden run's glacius.hgh, as the Windows program wrote it.
for side in linux windows; do cp "$work/golden-windows ❄/glacius.hgh" "$work/windows-to-linux/$side/glacius.hgh"; done
(cd "$work/windows-to-linux/linux" &&
    "$linux" --headless --clock 12:34:56 --keys "$root/tests/golden/game.keys" --until 30 "${shots[@]}" >/dev/null 2>&1) || true
(cd "$work/windows-to-linux/windows" &&
    "$wine" "$exe" --headless --clock 12:34:56 --keys "$root/tests/golden/game.keys" --until 30 "${shots[@]}" >/dev/null 2>&1) || true
for way in linux-to-windows windows-to-linux; do
    for shot in title.png scores.png later.png; do
        [ -s "$work/$way/linux/$shot" ] || fail "$way: the Linux run took no $shot"
        cmp -s "$work/$way/linux/$shot" "$work/$way/windows/$shot" || fail "$way: $shot differs"
    done
done
# What each wrote: the best score it read, unchanged (no run here beats it).
cmp -s "$work/linux-to-windows/glacius.hgh" "$work/linux-to-windows/windows/glacius.hgh" ||
    fail "the Windows program changed the Linux glacius.hgh"
cmp -s "$work/golden-windows ❄/glacius.hgh" "$work/windows-to-linux/linux/glacius.hgh" ||
    fail "the Linux program changed the Windows glacius.hgh"
# The machine at 25 s shows the best score it read (the bar's mark): two
# different files show differently, so the screens above compared the files'
# records, not a default.
cmp -s "$work/linux-to-windows/linux/later.png" "$work/windows-to-linux/linux/later.png" &&
    fail "the machine shows the same with two different best scores"
pass "glacius.hgh moves between the systems both ways"

echo "== recordings moved between the systems"
mkdir -p "$work/record-linux" "$work/record-windows"
cp "$game"/*.pix "$work/record-linux/"
cp "$game"/*.pix "$work/record-windows/"
(cd "$work/record-linux" &&
    "$linux" --headless --clock 12:34:56 --keys "$root/tests/golden/game.keys" --until 60 --record run.rec >/dev/null)
(cd "$work/record-windows" &&
    "$wine" "$exe" --headless --clock 12:34:56 --keys "$root/tests/golden/game.keys" --until 60 --record run.rec \
        >/dev/null 2>&1)
cmp -s "$work/record-linux/run.rec" "$work/record-windows/run.rec" && pass "the recordings are the same bytes" ||
    fail "the Windows recording differs from the Linux one"
replay() {  # replay SYSTEM RECORDING FOLDER: the replay's last line, its kept glacius.hgh
    local system="$1" recording="$2" folder="$3"
    mkdir -p "$folder"
    cp "$game"/*.pix "$folder/"
    if [ "$system" = linux ]; then
        (cd "$folder" && "$linux" --replay "$recording" --keep-files kept --audio-out replay.wav 2>&1 | tail -n 1) |
            tr -d '\r' >"$folder.out"
    else
        (cd "$folder" && "$wine" "$exe" --replay "$recording" --keep-files kept --audio-out replay.wav 2>&1 | tail -n 1) |
            tr -d '\r' >"$folder.out"
    fi
}
replay windows "$work/record-linux/run.rec" "$work/replay-linux-on-windows"
replay linux "$work/record-linux/run.rec" "$work/replay-linux-on-linux"
replay linux "$work/record-windows/run.rec" "$work/replay-windows-on-linux"
replay windows "$work/record-windows/run.rec" "$work/replay-windows-on-windows"
for pair in "linux-on-windows linux-on-linux" "windows-on-linux windows-on-windows"; do
    set -- $pair
    [ -s "$work/replay-$1/replay.wav" ] || fail "replay-$1 wrote no WAV"
    cmp -s "$work/replay-$1/replay.wav" "$work/replay-$2/replay.wav" || fail "replay-$1: the WAV differs from replay-$2"
    cmp -s "$work/replay-$1.out" "$work/replay-$2.out" || fail "replay-$1 says $(cat "$work/replay-$1.out")"
done
pass "recordings replay the same on both systems: $(cat "$work/replay-linux-on-windows.out")"

echo "== the window under wine on Xvfb"
xvfb-run -a -s "-screen 0 1024x768x24" bash tests/windows/window_check.sh "$exe" "$game" "$root/build-win/window" ||
    fail "the window under wine"

echo "== Ctrl+C in the console, and the end of the session"
x86_64-w64-mingw32-g++-posix -municode -static -O2 tests/windows/console_event.cpp -o "$work/console_event.exe"
for case in "c 130" "logoff 129"; do
    read -r ending status <<<"$case"
    xvfb-run -a bash tests/windows/ending_check.sh "$work/console_event.exe" "$ending" "$status" "$exe" "$game" \
        "$linux" "$work/ending-$ending" || fail "$ending under wine"
done

if ((failed)); then
    echo "glacius: the Windows checks FAILED"
    exit 1
fi
echo "glacius: the Windows checks passed"
