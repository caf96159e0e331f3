#!/usr/bin/env bash
# Photographs the planning view of every listed level (docs/levels/<file>.png, 270x480) as a player meets
# it on a 9:16 phone: consent declined, the start screen's button pressed, nothing placed yet. Run after
# changing a level and commit the pictures.
#
#   scripts/make-level-pictures.sh [BUILD_DIR] [LEVEL_FILE...]   (default build/dev, every listed level)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/dev}"
shift || true
game="$build/walkers"
if [[ ! -x "$game" ]]; then
  echo "make-level-pictures: $game is missing; build first (cmake --build --preset dev)" >&2
  exit 1
fi
if ! command -v convert >/dev/null; then
  echo "make-level-pictures: convert is missing (Debian package imagemagick)" >&2
  exit 1
fi
out=docs/levels
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [[ $# -gt 0 ]]; then
  files=("$@")
else
  # The level list's files, in their order: "Level 6": "levels/Level6.json" -> Level6
  mapfile -t files < <(grep -o '"levels/[A-Za-z0-9_-]*\.json"' assets/HC_Settings/GameplaySettings.json |
    sed 's|"levels/||; s|\.json"||')
fi

for name in "${files[@]}"; do
  cat >"$work/script.txt" <<EOF
wait 20
tap DeclineButton
wait 10
tap StartButton
wait 40
screenshot $work/$name.png
quit
EOF
  SDL_VIDEODRIVER=offscreen "$game" --offscreen --geometry 540x960 --lang en --level "$name" \
    --script "$work/script.txt" >/dev/null
  convert "$work/$name.png" -resize 270x480 -strip -colors 128 "PNG8:$out/$name.png"
  echo "$out/$name.png"
done
