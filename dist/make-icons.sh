#!/usr/bin/env bash
# Renders the fixed-size icons from the scalable one. Run it after changing
# linux/icons/hicolor/scalable/apps/org.vantorel.Vantorel.svg and commit
# the result.
#
# The drawing sits on a 32 x 32 pixel grid, so the 32 x 32 rendering has exact
# pixels. librsvg (rsvg-convert, Debian librsvg2-bin) draws it: ImageMagick
# 6.9's own SVG reader makes every rectangle one pixel too wide and too tall.
# ImageMagick then writes a plain 8-bit RGBA PNG without time stamps, so the
# same drawing always gives the same file.
set -euo pipefail
icons=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/linux/icons/hicolor
svg=$icons/scalable/apps/org.vantorel.Vantorel.svg

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "make-icons.sh: $tool is missing (Debian librsvg2-bin, imagemagick)" >&2; exit 1; }
done

for size in 16 24 32 48 64 128 256; do
    out=$icons/${size}x${size}/apps/org.vantorel.Vantorel.png
    mkdir -p "$(dirname "$out")"
    rsvg-convert --width "$size" --height "$size" "$svg" \
        | convert -background none - -strip -define png:exclude-chunks=date,time PNG32:"$out"
    echo "wrote ${out#"$icons/"}"
done
