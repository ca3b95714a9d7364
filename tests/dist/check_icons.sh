#!/usr/bin/env bash
# check_icons.sh HICOLOR_DIR: every PNG under hicolor/<N>x<N>/apps is an N x N
# image with an alpha channel, and the scalable folder holds SVG only.
set -euo pipefail
dir=$1
command -v file >/dev/null || { echo "file not found (Debian file)"; exit 77; }

status=0
fail() { echo "FAIL: $*"; status=1; }

count=0
for png in "$dir"/*x*/apps/*.png; do
    [ -e "$png" ] || continue
    count=$((count + 1))
    size=$(basename "$(dirname "$(dirname "$png")")")   # e.g. 32x32
    desc=$(file -b "$png")
    echo "${png#"$dir/"}: $desc"
    case $desc in
        "PNG image data, ${size/x/ x }, "*RGBA*) ;;
        *) fail "$png is not a ${size} PNG with transparency" ;;
    esac
done
[ "$count" -gt 0 ] || fail "no fixed-size icon under $dir"

for svg in "$dir"/scalable/apps/*; do
    desc=$(file -b "$svg")
    echo "${svg#"$dir/"}: $desc"
    case $desc in
        "SVG Scalable Vector Graphics image"*) ;;
        *) fail "$svg is not an SVG image" ;;
    esac
done
exit $status
