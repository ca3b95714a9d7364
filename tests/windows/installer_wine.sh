#!/usr/bin/env bash
# The installer under Wine, run silently as a user without administrator
# rights: it puts the portable folder's files into the user's programs
# folder, adds the Start-menu entry and the uninstaller with its entry in
# the user's registry; the uninstaller then removes all of it.
#
# usage: installer_wine.sh SETUP.exe PORTABLE_FOLDER
# WINEPREFIX must name a prefix made for it.
set -euo pipefail

setup=$1
portable=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || fail "WINEPREFIX names no Wine prefix"

users=$WINEPREFIX/drive_c/users
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantorel'

wine "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
dir=$(find "$users" -path '*/AppData/Local/Programs/Vantorel' -type d -print -quit)
[ -n "$dir" ] || fail "nothing was installed into the user's programs folder"
(cd "$portable" && find . -type f -printf '%P\n') | while IFS= read -r file; do
    cmp -s "$portable/$file" "$dir/$file" || fail "$file is not installed as packaged"
done
[ -e "$dir/uninstall.exe" ] || fail "no uninstaller"
find "$users" -path '*/Start Menu/Programs/Vantorel.lnk' | grep . >/dev/null || fail "no Start-menu entry"
entry=$(wine reg query "$key" /v UninstallString 2>&1) || true
[[ $entry == *uninstall.exe* ]] || fail "the uninstaller is not registered: $entry"
echo "installed: $(find "$dir" -type f | wc -l) files, Start-menu entry, uninstaller registered"

# The uninstaller copies itself away and starts that copy; wineserver -w
# waits for the copy too.
status=0
output=$(wine "$dir/uninstall.exe" /S 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "the uninstaller failed with status $status: $(tail -n 5 <<<"$output")"
wineserver -w
[ ! -e "$dir" ] || fail "left behind: $(find "$dir" | head -n 5)"
! find "$users" -path '*/Start Menu/Programs/Vantorel.lnk' | grep . >/dev/null ||
    fail "the Start-menu entry is left"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left in the registry"
echo "uninstalled: folder, Start-menu entry and registry entry removed"
