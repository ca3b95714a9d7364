#!/usr/bin/env bash
# vantorel-cli.exe under Wine: the answer with a German user's decimal commas,
# and --explain as a Windows console shows it and as a file receives it.
#
# usage: cli_wine.sh vantorel-cli.exe
# WINEPREFIX must name a prefix made for it, and LOCPATH the folder that holds
# the compiled locales en_US.UTF-8 and de_DE.UTF-8 (scripts/windows.sh makes
# both). Wine takes the user's language from LANG.
set -euo pipefail
cli=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || fail "WINEPREFIX names no Wine prefix"
command -v script >/dev/null || fail "script (bsdutils) is needed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

answer=$(LANG=de_DE.UTF-8 wine "$cli" binary --window --control 0,2 --intervention 0,3 --format csv |
    tr -d '\r' | tail -n1)
[ "${answer##*,}" = 293 ] || fail "vantorel-cli.exe under Wine said: $answer"
echo "LANG=de_DE.UTF-8: 0,2 and 0,3 give ${answer##*,} per group"

# The letters of --explain beyond ASCII: the root, the dot, the arrow, zα, zβ.
letters=("√" "·" "→" "zα" "zβ")
explain=(binary --control 0.2 --intervention 0.3 --explain)

# Redirected: the UTF-8 bytes, with no byte-order mark.
LANG=en_US.UTF-8 wine "$cli" "${explain[@]}" >"$work/file.txt"
[ "$(head -c 3 "$work/file.txt" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
    fail "redirected output starts with a byte-order mark"
iconv -f UTF-8 -t UTF-8 "$work/file.txt" >/dev/null || fail "redirected output is not UTF-8"
for letter in "${letters[@]}"; do
    grep -qF "$letter" "$work/file.txt" || fail "redirected output lacks $letter"
done
echo "redirected: UTF-8 without a byte-order mark, with ${letters[*]}"

# In Wine's console: a terminal (script gives one) becomes the program's
# console, in the default OEM code page (437), and shows what the program
# hands it in that terminal's UTF-8. Bytes written as they are would show as
# other letters there; the console's wide-character interface needs no code
# page. The console wraps at the terminal's width and adds cursor controls.
LANG=en_US.UTF-8 script -qec "wine '$cli' ${explain[*]}" "$work/console.log" >/dev/null ||
    fail "vantorel-cli.exe failed in Wine's console"
shown=$(sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/console.log" | tr -d '\r\n')
for letter in "${letters[@]}"; do
    grep -qF "$letter" <<<"$shown" || fail "the console shows no $letter: $(head -c 600 <<<"$shown")"
done
echo "console: --explain shows ${letters[*]}"
