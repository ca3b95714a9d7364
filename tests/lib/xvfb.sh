# shellcheck shell=bash
# Sourced by the end-to-end tests; not run.

# start_xvfb WORK SIZE: starts a private Xvfb with one screen of SIZE (for
# example 1024x768) and exports DISPLAY for it. Xvfb picks a free display
# number itself and writes it to fd 3. Sets xvfb_pid for the caller's
# clean-up; fails through the caller's fail().
start_xvfb() {
    local work=$1 size=$2
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb reported no display"
    export DISPLAY=":$(head -n1 "$work/display")"
}
