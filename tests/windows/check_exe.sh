#!/usr/bin/env bash
# check_exe.sh PROGRAM.exe VERSION: the packaged program is one 64-bit
# executable that imports Windows' own DLLs only (no MinGW run-time, no Qt
# DLL), and carries the icon and the version information Explorer shows.
set -euo pipefail
exe=$1
version=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Magic.*020b' <<<"$headers" || fail "$exe is not a 64-bit (PE32+) executable"
dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
if grep -iE '^(lib|qt6|msvcp|vcruntime)' <<<"$dlls"; then
    fail "imports a DLL that Windows does not have"
fi

# Resource types by number: 3 icon images, 14 the icon group, 16 the version.
types=$(sed -n '/Type Table/,$p' <<<"$headers" | sed -n 's/^0[0-9a-f]\{2\}   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p')
for type in 3 e 10; do
    grep -qx "$type" <<<"$types" || fail "no resource of type 0x$type"
done
rsrc=$(mktemp)
trap 'rm -f "$rsrc"' EXIT
x86_64-w64-mingw32-objcopy -O binary -j .rsrc "$exe" "$rsrc"
strings=$(iconv -f UTF-16LE -t UTF-8 -c "$rsrc" | tr -c '[:print:]' '\n' | grep -v '^$' || true)
for pair in "ProductName=Vantorel" "ProductVersion=$version" "FileVersion=$version"; do
    grep -A1 -x "${pair%%=*}" <<<"$strings" | grep -qx "${pair#*=}" || fail "version information lacks $pair"
done
grep -q '^MIT License' <<<"$(grep -A1 -x LegalCopyright <<<"$strings" | tail -n1 | sed 's/.*\. //')" ||
    fail "version information names no licence"
[ $status = 0 ] && echo "$exe: 64-bit, system DLLs only, icon and version $version"
exit $status
