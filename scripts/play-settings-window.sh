#!/usr/bin/env bash
# Plays the settings in a real window by mouse gestures, as a player would, and checks what they kept: on a
# German device, accept the consent panel, open the settings from the start screen's gear, step the language
# to French, switch data sharing off, start the level, pause with Escape, open the settings from the pause
# panel, switch data sharing on again and the language back to the device's. The F12 screenshots of each
# step go to the work folder's Screenshots/.
#
#   xvfb-run -a -s "-screen 0 1280x1280x24" scripts/play-settings-window.sh [WxH] [BUILD_DIR] [WORK_DIR]
#   (default 540x960, build/dev, a new temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-540x960}
game=$(realpath "${2:-build/dev}/walkers")
work=${3:-$(mktemp -d)}
W=${size%x*} H=${size#*x}
mkdir -p "$work"
export SDL_AUDIODRIVER=dummy
# The canvas scale (the 1080x1920 reference fitted in the window), and canvas units as window pixels from
# the top-left: px from the canvas's bottom-left, pxtop from its top-left.
S=$(awk "BEGIN { s = $W/1080; if ($H/1920 < s) s = $H/1920; print s }")
px() { awk "BEGIN { printf \"%d %d\", $1*$S + ($W - 1080*$S)/2, $H - $2*$S }"; }
pxtop() { awk "BEGIN { printf \"%d %d\", $1*$S + ($W - 1080*$S)/2, $2*$S }"; }

(cd "$work" && exec "$game" --geometry "$size" --lang de --data-dir "$work/data" >"$work/log.txt" 2>&1) &
gpid=$!
trap 'kill $gpid 2>/dev/null || true' EXIT
win=$(xdotool search --sync --name Walkers | head -1)
xdotool windowfocus "$win"
sleep 3
click() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.12; xdotool mouseup 1; sleep 0.7; }
shot() { xdotool key F12; sleep 1.1; }
language=932 sharing=768 done=320  # the settings' rows, centres above the canvas's bottom
shot
click $(px 790 325)                                    # the consent panel's Accept
click $(pxtop 965 245)                                 # the gear, top right
shot
for _ in 1 2 3 4 5; do click $(px 540 $language); done # device, English ... French
click $(px 540 $sharing)                               # data sharing off
shot
grep -q '"language": "French"' "$work/data/prefs.json"
grep -q '"npa": 1' "$work/data/prefs.json"
click $(px 540 $done)
click $(px 540 320)                                    # Start
sleep 1
xdotool key Escape
sleep 0.8
click $(px 895 875)                                    # the pause panel's gear
click $(px 540 $sharing)                               # data sharing on
click $(px 540 $language)                              # back to the device's language
shot
xdotool key Escape
sleep 0.5
shot
kill -TERM $gpid
wait $gpid || true
trap - EXIT
grep -q '"npa": 0' "$work/data/prefs.json"
if grep -q '"language"' "$work/data/prefs.json"; then echo "play-settings: the language stayed chosen" >&2; exit 1; fi
# Accepted twice, nothing in between: the level's start fell while sharing was off.
events=$(grep -o '"event":"[a-z]*"' "$work/data/analytics.jsonl" | tr '\n' ' ')
[ "$events" = '"event":"initialize" "event":"design" "event":"initialize" "event":"design" ' ] ||
  { echo "play-settings: analytics got $events" >&2; exit 1; }
echo "play-settings: $size passed; screenshots in $work/Screenshots"
