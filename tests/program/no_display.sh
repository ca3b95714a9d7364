#!/usr/bin/env bash
# Without a display the program says so in one line and exits with status 1.
# usage: no_display.sh PROGRAM
set -uo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
echo "$out"
[ "$status" = 1 ] || { echo "FAIL: status $status, expected 1"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || { echo "FAIL: more than one line"; exit 1; }
case $out in
*DISPLAY*xvfb-run*) ;;
*) echo "FAIL: the line names neither the display nor xvfb-run"; exit 1 ;;
esac
