#!/usr/bin/env bash
# vantorel.exe under Wine, in a Wine virtual desktop on an X server that this
# test starts itself: the start-up window (its size, a screenshot), a refusal
# box answered with Return, the worked example typed with real key events,
# the same with decimal commas under a German locale, and the exit
# confirmation ending the program with status 0.
#
# usage: window_e2e_wine.sh PROGRAM.exe ARTIFACT_DIR
# WINEPREFIX must name a prefix made for it, and LOCPATH the folder that holds
# the compiled locales en_US.UTF-8 and de_DE.UTF-8 (scripts/windows.sh makes
# both). Wine takes the user's language from LANG.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/xvfb.sh"

program=$1
artifacts=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in wine wineserver Xvfb xdotool xclip import convert; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is needed"
done
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || fail "WINEPREFIX names no Wine prefix"
[ -d "${LOCPATH:-}/de_DE.UTF-8" ] || fail "LOCPATH holds no compiled de_DE.UTF-8"

mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1280x1024

# Every program of the prefix runs in one 1024 x 768 virtual desktop: Wine
# draws the title bars there itself, and keys reach the focused window.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f \
    >/dev/null 2>&1
wineserver -w

desk=
wid=
ox=
oy=
# start LANG: starts the program, waits for its painted window and finds
# where its client area lies on the desktop.
start() {
    wineserver -w
    # Wine hands the environment on: the Windows Qt has its own platform.
    env -u QT_QPA_PLATFORM LANG="$1" wine "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vantorel$' | head -n1) ||
        fail "no window titled Vantorel appeared; the program said: $(cat "$work/program.log")"
    # "Default - Wine desktop" (Wine 8), "Wine Desktop" (Wine 10)
    desk=$(xdotool search --name 'Wine [Dd]esktop$' | head -n1 || true)
    [ -n "$desk" ] || fail "no Wine virtual desktop"
    # The client area is the one light-green (192, 255, 192) rectangle.
    local box=
    for _ in $(seq 100); do
        import -window "$desk" "$work/shot.png"
        box=$(convert "$work/shot.png" -fill black +opaque '#C0FFC0' -format '%@' info: 2>/dev/null)
        [[ $box == 686x520+* ]] && break
        sleep 0.1
    done
    if [[ $box != 686x520+* ]]; then
        cp "$work/shot.png" "$artifacts/no-client-area.png"
        fail "no 686 x 520 light-green client area (found $box; see $artifacts/no-client-area.png)"
    fi
    box=${box#686x520+}
    ox=${box%+*}
    oy=${box#*+}
}

# A click at X Y of the client area (layout pixels).
click() {
    xdotool mousemove --window "$desk" $((ox + $1)) $((oy + $2)) click 1
    sleep 0.1
}
# Wine's key handling wants a little more time between keys.
TYPE_DELAY=30
source "$(dirname "${BASH_SOURCE[0]}")/../lib/fields.sh"

# The windows titled TITLE, one a line.
windows_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# Exit: the confirmation box; Return answers its default button, Yes.
exit_with_yes() {
    click 352 494
    timeout 10 xdotool search --sync --onlyvisible --name '^Exit Program$' >/dev/null ||
        fail "no exit confirmation appeared"
    xdotool key Return
    local status=0
    timeout 20 tail --pid="$program_pid" -f /dev/null || fail "the program still runs after Yes"
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" = 0 ] || fail "the program ended with status $status"
}

start en_US.UTF-8
# The window with the title bar that Wine draws.
import -window "$wid" "$artifacts/startup-wine.png"
echo "start-up: client area 686x520 at $ox,$oy of the virtual desktop"

# A refusal: Calculate with nothing entered. The box carries the program's
# title, so two windows are titled Vantorel until Return answers it; the
# focus then is back in txtControl, where the worked example begins.
calculate
for _ in $(seq 50); do
    [ "$(windows_titled Vantorel | wc -l)" -ge 2 ] && break
    sleep 0.1
done
[ "$(windows_titled Vantorel | wc -l)" -ge 2 ] || fail "no refusal box for an empty txtControl"
import -window "$desk" "$artifacts/refusal-wine.png"
xdotool key Return
for _ in $(seq 50); do
    [ "$(windows_titled Vantorel | wc -l)" -eq 1 ] && break
    sleep 0.1
done
[ "$(windows_titled Vantorel | wc -l)" -eq 1 ] || fail "Return did not answer the refusal box"
echo "refusal: the box appeared and Return answered it"

xdotool type --delay 30 "0.2"
type_into txtInter "0.3"
calculate
expect_field txtNum 293
expect_field txtControl 0.2
echo "worked example: txtNum = 293"
exit_with_yes
echo "exit: Yes ended the program with status 0"

start de_DE.UTF-8
import -window "$wid" "$artifacts/startup-wine-de.png"
type_into txtControl "0,2"
type_into txtInter "0,3"
calculate
expect_field txtNum 293
echo "German locale, decimal commas: txtNum = 293"
exit_with_yes
echo "screenshots in $artifacts"
