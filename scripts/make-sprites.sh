#!/usr/bin/env bash
# Rasterises the UI sprites drawn as SVG text (assets/ui/src/*.svg) into the PNGs the game loads
# (assets/ui/*.png), one pixel per canvas unit, and builds the button colour packs (assets/ui/packs/) from
# assets/ui/src/button-pack.svg.in with the icons of assets/ui/src/icon-*.svg. Run after changing an SVG
# and commit both.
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

# The lines between the icon markers of an icon's SVG.
icon_shape() {
  sed -n '/<!-- icon -->/,/<!-- \/icon -->/p' "assets/ui/src/icon-$1.svg" | sed '1d;$d'
}

# colour pack: name, face, lip, ink. White ink on the saturated faces; the yellow face takes a dark ink,
# since white on yellow cannot reach a 4.5:1 contrast.
packs=(
  "blue   #1A64C4 #0F4288 #FFFFFF"
  "purple #6F35B8 #4B2180 #FFFFFF"
  "yellow #FFC21A #C98A00 #4A3200"
  "green  #1B7A3A #105226 #FFFFFF"
)
# button: its name in the pack, the icon it shows
buttons=("start play" "restart restart" "next next")

mkdir -p assets/ui/packs
for pack in "${packs[@]}"; do
  read -r name face lip ink <<<"$pack"
  for button in "${buttons[@]}"; do
    read -r kind icon <<<"$button"
    png="assets/ui/packs/$name-$kind.png"
    shape="$(icon_shape "$icon")"
    template="$(cat assets/ui/src/button-pack.svg.in)"
    template="${template//@FACE@/$face}"
    template="${template//@LIP@/$lip}"
    template="${template//@INK@/$ink}"
    template="${template//@ICON@/$shape}"
    printf '%s\n' "$template" | rsvg-convert --format png --output "$png"
    echo '{"border": [64, 64, 64, 64]}' >"$png.json"
    echo "make-sprites: $png"
  done
done

# The palette's icons, one per placeable kind.
mkdir -p assets/ui/icons
for svg in assets/ui/src/icons/*.svg; do
  png="assets/ui/icons/$(basename "${svg%.svg}").png"
  rsvg-convert --format png --output "$png" "$svg"
  echo "make-sprites: $png"
done

# The looks screen's portraits, one per walker look.
mkdir -p assets/ui/looks
for svg in assets/ui/src/looks/*.svg; do
  png="assets/ui/looks/$(basename "${svg%.svg}").png"
  rsvg-convert --format png --output "$png" "$svg"
  echo "make-sprites: $png"
done
