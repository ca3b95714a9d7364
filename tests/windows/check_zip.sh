#!/usr/bin/env bash
# check_zip.sh FOLDER: the unpacked portable zip holds the licences of
# everything inside the programs (the program's, Qt's and the GPL it builds
# on, the built-in face's, Qt's third-party parts', the MinGW-w64 run-time's),
# the notice and the read-me; Qt-third-party.txt names the parts the build
# compiles in.
set -euo pipefail
folder=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

for text in LICENSE LGPL-3 GPL-3 LiberationSans-OFL Qt-third-party MinGW-w64-runtime \
    NOTICE README; do
    [ -s "$folder/$text.txt" ] || fail "the zip has no $text.txt"
done
# Qt's bundled FreeType draws the window's text.
for part in zlib LibPNG PCRE2 HarfBuzz Freetype 'Unicode Character Database'; do
    grep '^[^ ]' "$folder/Qt-third-party.txt" 2>/dev/null | grep -F "$part" >/dev/null ||
        fail "Qt-third-party.txt lists no $part"
done
[ $status = 0 ] &&
    echo "licences: the program's, Qt's, the face's, Qt's third-party parts', the run-time's"
exit $status
