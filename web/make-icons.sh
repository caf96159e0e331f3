#!/usr/bin/env bash
# Rasterises the installed page's icon (web/icons/icon.svg, drawn from the jumper's palette icon) into the
# PNG sizes its manifest lists. Run after changing the SVG and commit both.
set -euo pipefail
cd "$(dirname "$0")/icons"
command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert is missing (Debian package librsvg2-bin)" >&2; exit 1; }
for size in 192 512; do
  rsvg-convert --format png --width "$size" --height "$size" --output "icon-$size.png" icon.svg
  echo "make-icons: web/icons/icon-$size.png"
done
