#!/usr/bin/env bash
# Rasterises the UI sprites drawn as SVG text (assets/ui/src/*.svg) into the PNGs the game loads
# (assets/ui/*.png), one pixel per canvas unit. Run after changing an SVG and commit both.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  echo "make-sprites: rsvg-convert is missing (Debian package librsvg2-bin; scripts/install-deps.sh installs it)" >&2
  exit 1
fi

for svg in assets/ui/src/*.svg; do
  png="assets/ui/$(basename "${svg%.svg}").png"
  rsvg-convert --format png --output "$png" "$svg"
  echo "make-sprites: $png"
done

for svg in assets/ui/src/icons/*.svg; do
  png="assets/ui/icons/$(basename "${svg%.svg}").png"
  rsvg-convert --format png --output "$png" "$svg"
  echo "make-sprites: $png"
done
