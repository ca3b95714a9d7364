#!/usr/bin/env bash
# Renders the fixed-size icons from the scalable one. Run it after changing
# linux/icons/hicolor/scalable/apps/org.vantorel.Vantorel.svg and commit
# the result: the desktop's PNG, and the Windows icon windows/vantorel.ico.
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

# The Windows icon holds the sizes Explorer and the task bar ask for; its
# 32 x 32 image is the PNG above, pixel for pixel.
ico=$(dirname "$(dirname "$icons")")/../windows/vantorel.ico
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=()
for size in 16 32 48 256; do
    if [ "$size" = 32 ]; then
        frames+=("$icons/32x32/apps/org.vantorel.Vantorel.png")
        continue
    fi
    rsvg-convert --width "$size" --height "$size" "$svg" \
        | convert -background none - -strip PNG32:"$work/$size.png"
    frames+=("$work/$size.png")
done
# The 256 x 256 image is stored as PNG; Windows reads it as 8-bit RGBA only.
convert "${frames[@]}" -define png:color-type=6 "$ico"
echo "wrote windows/vantorel.ico"
