#!/usr/bin/env bash
# Photographs the game's screens for the README (docs/screens/*.png) by playing it offscreen as a player
# would: the consent panel of a first launch, the start screen, the gameplay screen with the palette, the
# first level won by its reference solution (the complete screen with its stars), the same level lost with
# nothing placed (the fail screen), the rate-us prompt when it is due, the level map, the looks screen
# with a look bought there and worn in a run, the settings over the start screen and over the pause
# panel, and a hint's ghost. Run after changing a screen or a level and commit the pictures.
#
#   scripts/make-screenshots.sh [BUILD_DIR]     (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/dev}"
game="$build/walkers"
if [[ ! -x "$game" ]]; then
  echo "make-screenshots: $game is missing; build first (cmake --build --preset dev)" >&2
  exit 1
fi
out=docs/screens
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Plays one session offscreen on its own data folder: play LANG DATA_DIR SCRIPT_TEXT
play() {
  printf '%s\n' "$3" >"$work/script.txt"
  SDL_VIDEODRIVER=offscreen "$game" --offscreen --lang "$1" --data-dir "$2" --script "$work/script.txt" >/dev/null
}

# A first launch on a German device: consent, start, planning, the solution, the win.
play de "$work/first" "wait 20
screenshot $out/consent.png
tap AcceptButton
wait 30
screenshot $out/start.png
tap StartButton
wait 40
screenshot $out/gameplay.png
$(grep -v '^#' assets/levels/solutions/Level1.txt)
wait 200
screenshot $out/run.png
wait 600
screenshot $out/complete.png
quit"

# The first level with nothing placed: every walker drowns.
play en "$work/lost" "wait 20
tap DeclineButton
wait 10
tap StartButton
wait 20
run
wait 900
screenshot $out/fail.png
quit"

# A player on the third level, where the rate-us prompt is due once it is won (here by the cheat keys).
mkdir -p "$work/rate"
cat >"$work/rate/prefs.json" <<'EOF'
{"ints": {"npa": 1}, "floats": {}, "strings": {"savegame": "{\"_level\":2,\"_levelListedIndex\":2,\"_money\":6,\"_skipAds\":0,\"_ratedGame\":false}"}}
EOF
play en "$work/rate" "wait 20
tap StartButton
wait 20
key-down LeftShift
wait 1
key-press W
wait 2
key-up LeftShift
wait 90
tap NextButton
wait 40
screenshot $out/rateus.png
quit"

# A player on level 13 with best stars on the twelve before it: the level map, opened from the start screen.
mkdir -p "$work/map"
cat >"$work/map/prefs.json" <<'EOF'
{"ints": {"npa": 1}, "floats": {}, "strings": {"savegame": "{\"_level\":12,\"_levelListedIndex\":12,\"_money\":30,\"_skipAds\":0,\"_ratedGame\":true}", "bestStars": "[3,3,2,3,1,3,2,2,3,3,2,3]"}}
EOF
play en "$work/map" "wait 20
tap MapButton
wait 40
screenshot $out/map.png
quit"


# A player with the stars of three levels picks a look, buys it and plays the first level in it.
mkdir -p "$work/looks"
cat >"$work/looks/prefs.json" <<'EOF'
{"ints": {"npa": 1}, "floats": {}, "strings": {"savegame": "{\"_level\":3,\"_levelListedIndex\":0,\"_money\":9,\"_skipAds\":0,\"_ratedGame\":false}"}}
EOF
play en "$work/looks" "wait 20
tap LooksButton
wait 20
tap LookTomato
wait 20
screenshot $out/looks.png
tap LooksBuyButton
wait 10
tap LooksCloseButton
wait 10
tap StartButton
wait 40
$(grep -v '^#' assets/levels/solutions/Level1.txt)
wait 200
screenshot $out/looks-run.png
quit"

# The settings over the start screen, then over the pause panel with French chosen there.
play en "$work/settings" "wait 20
tap AcceptButton
wait 30
tap SettingsButton
wait 30
screenshot $out/settings.png
tap SettingsCloseButton
wait 5
tap StartButton
wait 40
tap PauseButton
wait 10
tap PauseSettingsButton
wait 30
$(printf 'tap SettingsLanguageButton\nwait 2\n%.0s' 1 2 3 4 5)
wait 10
screenshot $out/settings-pause.png
quit"

# A player stuck on level 2 after three runs gone wrong: the hint button, then the first hint's ghost.
mkdir -p "$work/hint"
cat >"$work/hint/prefs.json" <<'EOF'
{"ints": {"npa": 1, "hintRuns.Level2": 3}, "floats": {}, "strings": {"savegame": "{\"_level\":1,\"_levelListedIndex\":1,\"_money\":3,\"_skipAds\":0,\"_ratedGame\":false}"}}
EOF
play en "$work/hint" "wait 20
tap StartButton
wait 30
hint
wait 30
screenshot $out/hint.png
quit"

for png in consent start gameplay run complete fail rateus map looks looks-run settings settings-pause hint; do
  echo "make-screenshots: $out/$png.png"
done
