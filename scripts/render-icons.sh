#!/usr/bin/env bash
# Renders the pictures in icons/ and the Windows icon in resources/ from their SVG sources.
# The results are committed, so a build needs none of this; whoever changes a picture needs
# librsvg2-bin, imagemagick and fonts-dejavu-core (the logo's letters), then commits the output.
set -euo pipefail

cd "$(dirname "$0")/.."
for name in logo tavrin tab_new next; do
    rsvg-convert "icons/$name.svg" -o "icons/$name.png"
done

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
