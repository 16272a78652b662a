#!/usr/bin/env bash
# Renders the pictures in icons/ and the Windows icon in resources/ from their SVG sources.
# The results are committed, so a build needs none of this; whoever changes a picture needs
# librsvg2-bin, imagemagick, fonts-dejavu-core (the logo's letters) and python3, then commits the
# output.
set -euo pipefail

cd "$(dirname "$0")/.."
# Each picture also at twice its size, for displays scaled by more than 100 %: the toolkit picks
# name@2x.png beside name.png by itself. The calculator has none, as the window shows it at half
# its size (64 x 64), which it covers up to 200 %.
for name in logo tavrin tab_new next; do
    rsvg-convert "icons/$name.svg" -o "icons/$name.png"
done
for name in logo tab_new next; do
    rsvg-convert --zoom 2 "icons/$name.svg" -o "icons/$name@2x.png"
done
# The program decodes these while it starts: unfiltered rows make that about twice as fast.
scripts/unfilter-png.py icons/*.png

# One 128 x 128 image at 32 bits per pixel with its 1-bit mask, the display reading years.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert --stylesheet icons/years.css icons/tavrin.svg -o "$tmp/years.png"
convert "$tmp/years.png" resources/tavrin.ico
