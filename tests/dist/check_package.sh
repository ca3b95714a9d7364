#!/usr/bin/env bash
# check_package.sh CPACK BUILD_DIR WORK_DIR: builds the .deb of BUILD_DIR with
# CPack into WORK_DIR and checks it with dpkg-deb: it holds exactly the
# installed files, the program executable, and its control fields name the
# package, the version, the Qt 6 libraries it depends on, and PLplot's Cairo
# driver, which vantorel-cli loads to draw (PLplot and Cairo themselves come
# from dpkg-shlibdeps, where the program links them).
set -euo pipefail
cpack=$1 build=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/expected_files.sh"
command -v dpkg-deb >/dev/null || { echo "dpkg-deb not found (Debian dpkg)"; exit 77; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb in $work"; cat "$work/cpack.log"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

status=0
fail() { echo "FAIL: $*"; status=1; }

dpkg-deb -c "$deb" >"$work/contents.txt"
# Lines look like: -rwxr-xr-x root/root 12345 2026-01-01 00:00 ./usr/bin/vantorel
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents.txt" | sort >"$work/packaged.txt"
printf '%s\n' "${EXPECTED_FILES[@]}" | sort >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/packaged.txt" \
    || fail "the packaged files (+) differ from the expected ones (-)"
for program in vantorel vantorel-cli; do
    grep -Eq "^-rwxr-xr-x root/root .* \./usr/bin/$program\$" "$work/contents.txt" \
        || fail "usr/bin/$program is not an executable owned by root"
done

field() { dpkg-deb -f "$deb" "$1"; }
for f in Package Version Architecture Maintainer Section Depends Description; do
    printf '%-12s %s\n' "$f:" "$(field "$f" | head -n1)"
done
[ "$(field Package)" = vantorel ] || fail "Package is not vantorel"
[ -n "$(field Version)" ] || fail "no Version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is not this machine's"
depends=$(field Depends)
# The package names in Depends, one a line ("libqt6core6 (>= 6.4.0), libc6 ..."
# and alternatives "a | b"). Debian 13 calls the libraries libqt6core6t64 etc.
names=$(tr ',|' '\n\n' <<<"$depends" | awk 'NF { print $1 }')
for lib in libqt6widgets6 libqt6gui6 libqt6core6 plplot-driver-cairo; do
    grep -Eqx "${lib}(t64)?" <<<"$names" || fail "Depends does not name $lib: $depends"
done
[ "$(field Suggests)" = qt6-wayland ] || fail "Suggests is not qt6-wayland: $(field Suggests)"
exit $status
