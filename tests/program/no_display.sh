#!/usr/bin/env bash
# Without a display the program says so in one line and exits with status 1.
# usage: no_display.sh PROGRAM
set -uo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
echo "$out"
[ "$status" = 1 ] || { echo "FAIL: status $status, expected 1"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || { echo "FAIL: more than one line"; exit 1; }
# The line ends with the program as it was started, so that it can be started
# the same way where there is a display.
case $out in
*DISPLAY*": $1") ;;
*) echo "FAIL: the line does not name the display and end with the program ($1)"; exit 1 ;;
esac
