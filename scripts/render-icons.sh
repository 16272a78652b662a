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
for name in logo tavrin tab_new next anniversary; do
    rsvg-convert "icons/$name.svg" -o "icons/$name.png"
done
for name in logo tab_new next anniversary; do
    rsvg-convert --zoom 2 "icons/$name.svg" -o "icons/$name@2x.png"
done
# The program decodes these while it starts: unfiltered rows make that about twice as fast.
scripts/unfilter-png.py icons/*.png

# The display reading years, in every size that Windows asks for, from the 16 px of a title bar
# to the 256 px of Explorer's largest view: each at 32 bits per pixel with its 1-bit mask,
# except the 256 px one, which is stored as PNG.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
images=()
for size in 16 20 24 32 40 48 64 128 256; do
    rsvg-convert --stylesheet icons/years.css -w "$size" -h "$size" icons/tavrin.svg \
        -o "$tmp/$size.png"
    images+=("$tmp/$size.png")
done
convert "${images[@]}" resources/tavrin.ico
