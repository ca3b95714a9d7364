#!/usr/bin/env bash
# Draws the exit picture from its source with ImageMagick 6 (convert):
#   exit-picture.mvg -> exit.jpg (100 x 25 JPEG)
# The result is committed, so building needs no ImageMagick. Run it again
# after changing the source: bash resources/make-pictures.sh
#
# The window icon is the desktop icon, drawn in
# dist/linux/icons/hicolor/scalable/apps/org.vantorel.Vantorel.svg and
# rendered to 16 x 16 up to 256 x 256 by dist/make-icons.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# The drawing primitives of a source, without its comment lines. (Debian's
# ImageMagick policy refuses "-draw @file".)
primitives() { grep -v '^#' "$1"; }

convert -size 100x25 xc:'rgb(192,192,192)' -draw "$(primitives exit-picture.mvg)" \
    -strip -quality 92 -sampling-factor 1x1 exit.jpg
