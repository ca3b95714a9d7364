#!/usr/bin/env bash
# Draws the two pictures from their sources with ImageMagick 6 (convert):
#   vantorel-icon.mvg -> vantorel.png (32 x 32, 16 colours, transparent around)
#   exit-picture.mvg  -> exit.jpg     (100 x 25 JPEG)
# The results are committed, so building needs no ImageMagick. Run it again
# after changing a source: bash resources/make-pictures.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# The drawing primitives of a source, without its comment lines. (Debian's
# ImageMagick policy refuses "-draw @file".)
primitives() { grep -v '^#' "$1"; }

convert -size 32x32 xc:none +antialias -draw "$(primitives vantorel-icon.mvg)" \
    -colors 16 -strip PNG8:vantorel.png
convert -size 100x25 xc:'rgb(192,192,192)' -draw "$(primitives exit-picture.mvg)" \
    -strip -quality 92 -sampling-factor 1x1 exit.jpg
