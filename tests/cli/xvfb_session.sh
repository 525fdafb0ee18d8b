# Sourced by the window checks: a work folder, an X server of our own on a
# free display (DISPLAY set), and a clean-up that stops it and whatever
# `extra_pids` names. fail() says why and exits 1; an X server that will not
# start skips the check (77), except under CI=true, where it fails.
work=$(mktemp -d)
xvfb_pid=
extra_pids=()
cleanup() {
    local pid
    for pid in "${extra_pids[@]}" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

# start_xvfb WIDTHxHEIGHT
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ ! -s "$work/display" ]; then
        [ "${CI:-}" != true ] || fail "Xvfb did not start, and CI (CI=true) needs it: $(tail -n 1 "$work/xvfb.log")"
        echo "skipped: Xvfb did not start: $(tail -n 1 "$work/xvfb.log")"
        exit 77
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
}
